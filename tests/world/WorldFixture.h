#pragma once

#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "platform/ui/Text.h"

namespace roamer::testing {

// The core fixture's game manager and wallet, plus what the map selection and
// the test drive need around them: labels, plain objects and a panel template.
class WorldTest : public CoreTest {
protected:
    Text* Label(const std::string& name) { return engine->CreateGameObject(name)->AddComponent<Text>(); }

    GameObject* Object(const std::string& name, bool active = true) {
        GameObject* object = engine->CreateGameObject(name);
        object->SetActive(active);
        return object;
    }

    GameObject* PanelTemplate(const std::string& name) {
        return engine->scenes.TemplateLibrary().Adopt(std::make_unique<GameObject>(name));
    }

    // Frames until the scene of that build index is the active one, at most `limit`.
    bool UntilScene(int buildIndex, int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            if (engine->scenes.GetActiveScene().buildIndex == buildIndex)
                return true;
            Frames(1);
        }
        return engine->scenes.GetActiveScene().buildIndex == buildIndex;
    }
};

} // namespace roamer::testing
