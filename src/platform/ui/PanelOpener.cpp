/*
 * Copies a panel template under the chosen parent, shows the copy, then calls the optional set-up
 * operation on it by name. A set-up that fails is logged, yet the shown copy is still returned.
 */
#include "platform/ui/PanelOpener.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Operations.h"

namespace roamer {

void PanelOpener::Reflect(Reflector& r) {
    r("panelTemplate", panelTemplate)("parent", parent)("setUpComponent", setUpComponent)("setUpOperation",
                                                                                          setUpOperation);
    r.Op("Open", this, &PanelOpener::Open);
}

GameObject* PanelOpener::Open() {
    Engine& engine = Engine::Current();
    const GameObject* original = panelTemplate.Get();
    if (original == nullptr) {
        engine.log.Error("PanelOpener on " + gameObject().Path() + ": no panelTemplate");
        return nullptr;
    }
    GameObject* into = parent.Get();
    GameObject* copy = engine.Instantiate(*original, into != nullptr ? &into->transform() : nullptr);
    // Switched on whatever the template's own state, so a template can be kept inactive in the
    // scene; this comes before the set-up call.
    copy->SetActive(true);
    if (setUpOperation.empty())
        return copy;
    Component* target = FindComponentByTypeName(*copy, setUpComponent);
    // A missing component and a failed call both leave their message in error, so one check below
    // reports either.
    const std::string error = target == nullptr ? "no component \"" + setUpComponent + "\""
                                                : CallOperation(*target, setUpOperation, OpArg{});
    if (!error.empty())
        engine.log.Error("PanelOpener on " + gameObject().Path() + ": " + setUpOperation + ": " + error);
    return copy;
}

} // namespace roamer
