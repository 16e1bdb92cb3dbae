/*
 * Copies a sprite from one of two source images onto the button's own image. Nothing here polls
 * the mode, so a change shows only once ChangeImg runs again.
 */
#include "vehicle/SportBtnUiChanger.h"

#include "platform/ui/Image.h"
#include "platform/vehicle/DashboardDisplay.h"

namespace roamer {

void SportBtnUiChanger::Reflect(Reflector& r) {
    r("sportImg", sportImg)("cruiseImg", cruiseImg)("dashboard", dashboard);
    r.Op("ChangeImg", this, &SportBtnUiChanger::ChangeImg);
}

void SportBtnUiChanger::ChangeImg() {
    Image* own = GetComponent<Image>();
    const GameObject* board = dashboard.Get();
    const DashboardDisplay* display = board != nullptr ? board->GetComponent<DashboardDisplay>() : nullptr;
    if (own == nullptr || display == nullptr)
        return;
    // Only the picture for the current mode has to be set.
    const Image* shown = (display->sportMode ? sportImg : cruiseImg).Get();
    if (shown == nullptr)
        return;
    own->SetSprite(shown->sprite);
}

} // namespace roamer
