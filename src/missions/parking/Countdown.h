#pragma once

namespace roamer {

class Text;

// What the fare and quest countdowns share: their label texts, the texts of
// the times their modals offer, and the pause that holds them.
//
// The countdowns fall by a fixed amount a frame, not by the frame's time, so
// a paused game (time scale 0), which still runs frames, would let them run
// out while the player looks at the pause screen; they are held instead.
bool CountdownHeld();

// "Time Left: ", the first three characters of the time's default text (all
// of it when shorter), then "'s": 59.985 shows "Time Left: 59.'s", 9.5 shows
// "Time Left: 9.5's". Written every frame, so it reuses the label's buffer.
void ShowTimeLeft(Text& label, float timeLeft);

} // namespace roamer
