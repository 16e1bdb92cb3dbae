#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class Image;

// On the HUD's drive-mode button: shows whether the dashboard display's sport
// mode is on. sportImg and cruiseImg are images that carry the two pictures;
// the button's own image takes the sprite of one of them.
class SportBtnUiChanger : public Component {
    ROAMER_COMPONENT(SportBtnUiChanger)

public:
    Ref<Image> sportImg;
    Ref<Image> cruiseImg;
    Ref<GameObject> dashboard; // carries the package's DashboardDisplay

    void Reflect(Reflector& r) override;

    // The button's own image shows sportImg's sprite while sport mode is on,
    // else cruiseImg's. Without a dashboard display there is no mode to show
    // and the image stays as it is.
    void ChangeImg();
};

} // namespace roamer
