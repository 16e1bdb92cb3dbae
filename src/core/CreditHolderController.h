#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"

namespace roamer {

class Text;

// The label that shows the balance as "2500$".
class CreditHolderController : public Component {
    ROAMER_COMPONENT(CreditHolderController)

public:
    Ref<Text> credit;

    void Reflect(Reflector& r) override;
    void Update() override;

private:
    std::optional<std::int32_t> shown; // the text is rebuilt only when the balance changes
    Text* shownOn = nullptr;
};

} // namespace roamer
