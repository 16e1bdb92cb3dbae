#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

class Text;

// The taxi fare's start modal: the client's title, subtitle and time, a
// start control that starts the fare through the HUD's fare timer and a
// close control.
class TaxiStartModalController : public Component {
    ROAMER_COMPONENT(TaxiStartModalController)

public:
    Ref<Text> Title;
    Ref<Text> SubTitle;
    Ref<Text> Time;

    void Reflect(Reflector& r) override;

    void SetDetails(const std::string& title, const std::string& subtitle, const std::string& time);
    void StartTaxiMission();
    void Close();
};

} // namespace roamer
