/*
 * Adds the UI component classes to ComponentRegistry in one place. Add is instantiated with each
 * class, hence the includes of their headers; a new UI component needs both its include and its
 * Add line to join them.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PanelOpener.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace roamer {

void RegisterUiComponents() {
    ComponentRegistry::Add<RectTransform>();
    ComponentRegistry::Add<Canvas>();
    ComponentRegistry::Add<Text>();
    ComponentRegistry::Add<Image>();
    ComponentRegistry::Add<Button>();
    ComponentRegistry::Add<Slider>();
    ComponentRegistry::Add<Dropdown>();
    ComponentRegistry::Add<InputField>();
    ComponentRegistry::Add<PanelOpener>();
}

} // namespace roamer
