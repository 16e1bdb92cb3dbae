#pragma once

namespace roamer {

class Text;

// The driving HUD's countdown label, which the parking quests share with the
// taxi fares. The fare timer on the HUD object tagged "CasyCanvas" owns the
// label and implements this, so the quest manager (a layer below the fares)
// can find the label on that object without knowing the fare timer.
class HudTimerLabel {
public:
    virtual ~HudTimerLabel() = default;

    virtual Text* TimerLabel() const = 0;
};

} // namespace roamer
