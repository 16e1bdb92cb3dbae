// The driving HUD and its pause overlay, the minimap camera, and the
// templates the maps name: modals, notices, the destination marker, the
// seated client and the weather kinds.

#include <string>

#include "city/CityFigure.h"
#include "city/CityScene.h"

namespace roamer::city {
namespace {

constexpr glm::vec4 kBlue{0.2f, 0.55f, 0.9f, 0.9f};
constexpr glm::vec4 kGreen{0.2f, 0.7f, 0.35f, 0.95f};
constexpr glm::vec4 kRed{0.85f, 0.3f, 0.25f, 0.95f};
constexpr glm::vec4 kGrey{0.25f, 0.27f, 0.32f, 0.85f};
constexpr glm::vec4 kGold{0.95f, 0.7f, 0.15f, 0.95f};
constexpr glm::vec4 kPanel{0.1f, 0.12f, 0.2f, 0.96f};
constexpr int kMinimapStartSize = 68; // the HUD steps the zoom once at start: 40 -> 68

// The root's name is also the first part of the path by which actions and component fields reach a
// control, as in "CasyCanvas/Timer". The builders below only join strings, so renaming the root or
// a child means changing each string that spells its path.
const char* const kHud = "CasyCanvas";
// The component put on the HUD and the one its buttons' actions name have to be the same string,
// so both take it from here.
const char* const kHudController = "buttonCasiCanvasController";

// Anchors of the screen's corners and edges.
constexpr glm::vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kTop{0.5f, 1.0f};
// Both coordinates run from 0 to 1 with y growing upwards, so offsets into the screen have a
// negative y from the top anchors and a negative x from the right ones. For example, {kTopLeft,
// {30, -110}} lies 30 units in from the left edge and 110 below the top.
constexpr glm::vec2 kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f}, kBottom{0.5f, 0.0f};

// Pushes onto an explicit array, so that a single action still gives a list of one and not a bare
// object. The actions keep the order in which they are written, which matters for buttons whose
// second action depends on the first.
Json Actions(std::initializer_list<Json> actions) {
    Json list = Json::array();
    for (const Json& a : actions)
        list.push_back(a);
    return list;
}

// The counterpart of Action for methods that take a number: the mode says which argument field
// applies, so "Int" and intArgument belong together.
Json IntAction(const std::string& target, const std::string& component, const std::string& method,
               int argument) {
    return {{"target", target},
            {"component", component},
            {"method", method},
            {"mode", "Int"},
            {"intArgument", argument}};
}

// Takes the object by value, so callers can move a finished tree in and get it back inactive. The
// object stays in the file with its path intact, which lets a controller that was given the path
// switch it on later.
Json Hidden(Json object) {
    object["active"] = false;
    return object;
}

// The control string, not the object's name or caption, ties the button to what it drives:
// "LeftButton" with the caption "<" holds the control "Left". The label takes the size of the
// whole box and is centred in it.
Json HoldControl(const std::string& name, const UiBox& box, const std::string& caption, glm::vec4 colour,
                 const std::string& control) {
    Json o = Panel(name, box, colour);
    AddComponent(o, "HoldButton", {{"control", control}});
    AddChild(o, Label("Label", {{0.5f, 0.5f}, {0.0f, 0.0f}, box.size}, caption, 34));
    return o;
}

// The action points back at the button's own GearShiftButton component, through a path of the form
// "CasyCanvas/<name>". The button must therefore be a direct child of the HUD, and its name must
// differ from those of the other gear buttons.
Json GearButton(const std::string& name, const UiBox& box, bool up) {
    const std::string path = std::string(kHud) + "/" + name;
    Json o = UiButton(name, box, up ? "+" : "-", kGrey,
                      Actions({Action(path, "GearShiftButton", up ? "ShiftUp" : "ShiftDown")}));
    AddComponent(o, "GearShiftButton");
    // The HUD shows the manual gears only when the gearbox is manual.
    return Hidden(std::move(o));
}

// Sits at the same corner offset as ThrottleButton, so the two overlap; the HUD's controller is
// given the paths of both, as buttonAcceleration and sliderAcceleration. The range of 0 to 1
// starts at 0, which means no throttle when the map opens.
Json ThrottleSlider() {
    Json o = Panel("ThrottleSlider", {kBottomRight, {-40.0f, 40.0f}, {110.0f, 360.0f}}, kGrey);
    AddComponent(o, "Slider", {{"minValue", 0.0f}, {"maxValue", 1.0f}, {"value", 0.0f}});
    AddComponent(o, "ThrottleSlider");
    AddChild(o, Label("Label", {{0.5f, 1.0f}, {0.0f, 30.0f}, {160.0f, 50.0f}}, "Throttle", 28));
    return o;
}

// The drive-mode button and the dashboard display it switches, top left
// under the pause control and the minimap legend: the button toggles the
// display's sport mode, then takes the picture of the mode now on (round for
// sport); the display's label names it.
void AddDriveModeControls(Json& hud) {
    const std::string h = std::string(kHud) + "/";
    Json display = Panel("DriveModeDisplay", {kTopLeft, {150.0f, -380.0f}, {200.0f, 110.0f}}, kGrey);
    // The path ends in the name of the label added next, so "Mode" has to change in both places.
    AddComponent(display, "DashboardDisplay", {{"modeLabel", h + "DriveModeDisplay/Mode"}});
    AddChild(display, Label("Mode", {{0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 110.0f}}, "Cruise", 36));
    AddChild(hud, std::move(display));

    const std::string button = h + "DriveModeButton";
    Json toggle = UiButton("DriveModeButton", {kTopLeft, {30.0f, -380.0f}, {110.0f, 110.0f}}, "SPORT", kGold,
                           Actions({Action(h + "DriveModeDisplay", "DashboardDisplay", "ToggleSportMode"),
                                    Action(button, "SportBtnUiChanger", "ChangeImg")}));
    // Finds the image by its type, so this does not depend on the order in which UiButton adds its
    // components.
    for (Json& c : toggle["components"])
        if (c["type"] == "Image")
            c["fields"]["sprite"] = "drive_mode_cruise"; // cruise at the start, as the display
    // Relies on the caption being the button's first child. The pictures are appended further
    // down, so they do not disturb that index.
    for (Json& c : toggle["children"][0]["components"])
        if (c["type"] == "Text")
            c["fields"]["fontSize"] = 28; // the caption fits inside the round picture
    AddComponent(toggle, "SportBtnUiChanger",
                 {{"sportImg", button + "/SportPicture"},
                  {"cruiseImg", button + "/CruisePicture"},
                  {"dashboard", h + "DriveModeDisplay"}});
    // The two pictures the button copies from; never shown themselves.
    Json sport = Hidden(UiObject("SportPicture", {{0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f}}));
    // Both pictures are hidden children of the button, under the names that the changer's sportImg
    // and cruiseImg paths spell out. The cruise one uses the same sprite the button starts with,
    // so switching back restores the first look.
    AddComponent(sport, "Image", {{"sprite", "drive_mode_sport_round"}});
    AddChild(toggle, std::move(sport));
    Json cruise = Hidden(UiObject("CruisePicture", {{0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f}}));
    AddComponent(cruise, "Image", {{"sprite", "drive_mode_cruise"}});
    AddChild(toggle, std::move(cruise));
    AddChild(hud, std::move(toggle));
}

// A group that fills its parent, so its controls keep their corners.
Json Group(const std::string& name) {
    Json o = Object(name);
    // With the anchors at opposite corners, sizeDelta is the difference from the parent's size, so
    // zero means exactly as large. A control at {40, 40} from the group's bottom left is then also
    // at {40, 40} from the HUD's.
    AddComponent(o, "RectTransform",
                 {{"anchorMin", Json::array({0, 0})},
                  {"anchorMax", Json::array({1, 1})},
                  {"sizeDelta", Json::array({0, 0})}});
    return o;
}

Json Round(const std::string& name, const UiBox& box, glm::vec4 colour) {
    Json o = Panel(name, box, colour);
    // Relies on Panel adding its image last, so the sprite has to be set before another component
    // is added to the object.
    o["components"].back()["fields"]["sprite"] = "circle";
    return o;
}

// The steering of each driving mode of the settings, bottom left; the HUD's
// switcher shows the chosen mode's group only. Buttons: left and right.
// Tilt: the device steers (here the keys), so only a note. Steering wheel: a
// wheel to turn with a finger. Joystick: a stick that steers and drives.
void AddSteeringByMode(Json& hud) {
    const std::string h = std::string(kHud) + "/";
    Json buttons = Group("SteerButtons");
    AddChild(buttons,
             HoldControl("LeftButton", {kBottomLeft, {40.0f, 40.0f}, {170.0f, 170.0f}}, "<", kGrey, "Left"));
    // The left button spans 40 to 210 across, so starting at 230 leaves a gap of 20 between the
    // two.
    AddChild(buttons, HoldControl("RightButton", {kBottomLeft, {230.0f, 40.0f}, {170.0f, 170.0f}}, ">", kGrey,
                                  "Right"));

    Json tilt = Group("TiltSteering");
    AddComponent(tilt, "TiltSteering");
    AddChild(tilt, Label("Hint", {kBottomLeft, {40.0f, 80.0f}, {360.0f, 90.0f}}, "Tilt to steer", 34));

    // The wheel and the stick stay clear of the taxi's fare meter, just right of them.
    Json wheel = Group("SteeringWheel");
    Json rim = Round("Wheel", {kBottomLeft, {40.0f, 30.0f}, {250.0f, 250.0f}}, kGrey);
    // It turns about its own centre.
    Json& rect = rim["components"][0]["fields"];
    // A box's pivot is the same as its anchor, here the bottom left corner. Moving the pivot to
    // the centre would shift the wheel by half its size, so the position moves too: 40 + 250 / 2 =
    // 165 and 30 + 250 / 2 = 155. A change to the box above needs these two numbers worked out
    // again.
    rect["pivot"] = Json::array({0.5f, 0.5f});
    rect["anchoredPosition"] = Json::array({165.0f, 155.0f});
    AddComponent(rim, "SteeringWheelControl");
    const glm::vec4 dark{0.15f, 0.16f, 0.2f, 0.9f};
    // The hub, spoke and mark are children of the rim, so they turn with it and need no control of
    // their own. The spoke's 230 units stay inside the wheel's 250.
    AddChild(rim, Round("Hub", {{0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f}}, dark));
    AddChild(rim, Panel("Spoke", {{0.5f, 0.5f}, {0.0f, 0.0f}, {230.0f, 24.0f}}, dark));
    // The top of the wheel, so a turn shows.
    AddChild(rim, Panel("Mark", {kTop, {0.0f, 0.0f}, {24.0f, 38.0f}}, kGold));
    AddChild(wheel, std::move(rim));

    Json stick = Group("Joystick");
    Json base = Round("Base", {kBottomLeft, {40.0f, 30.0f}, {250.0f, 250.0f}}, kGrey);
    // The handle's path follows the nesting built here: the group, then Base, then Knob. Hanging
    // the knob elsewhere would break it.
    AddComponent(base, "JoystickControl", {{"radius", 100.0f}, {"handle", h + "Joystick/Base/Knob"}});
    AddChild(base,
             Round("Knob", {{0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f}}, {0.85f, 0.87f, 0.9f, 0.95f}));
    AddChild(stick, std::move(base));

    // Each field holds the path of one group, so the names passed to Group above must match these
    // endings. The groups are built active; choosing between them is left to this component.
    AddComponent(hud, "MobileControlsSwitcher",
                 {{"touchScreenControls", h + "SteerButtons"},
                  {"gyroControls", h + "TiltSteering"},
                  {"steeringWheelControls", h + "SteeringWheel"},
                  {"joystickControls", h + "Joystick"}});
    // The loop runs over pointers because a braced list of Json values would copy all four trees
    // and offer them only as const. After it the four locals are moved from and must not be read.
    for (Json* group : {&buttons, &tilt, &wheel, &stick})
        AddChild(hud, std::move(*group));
}

// The player's credits, top left beside the clock.
void AddCreditsReadout(Json& hud) {
    const std::string path = std::string(kHud) + "/Credits";
    Json credits = Label("Credits", {kTopLeft, {270.0f, -30.0f}, {320.0f, 60.0f}}, "", 40, kGold);
    // Label's text component is still the last one at this point. Once the controller is added
    // below, back() would mean the controller and the alignment would land on the wrong component.
    credits["components"].back()["fields"]["alignment"] = "MiddleLeft";
    // The controller is given the path of the label it sits on, and the label starts empty, so no
    // amount shows before the controller writes one.
    AddComponent(credits, "CreditHolderController", {{"credit", path}});
    AddChild(hud, std::move(credits));
}

// What the minimap's marks are, top left under the pause button; the colours
// are the icons' own (the car's arrow is drawn by the game's window). The
// fuel station's entry comes last, so a map without one leaves it out.
void AddMinimapLegend(Json& hud, bool fuelStation) {
    struct Entry {
        const char* name;
        const char* caption;
        glm::vec4 colour;
    };
    static const Entry kEntries[] = {
        {"You", "You", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"Client", "Client", kClientIconColour},
        {"Destination", "Destination", kDestinationColour},
        {"Quest", "Quest", kQuestIconColour},
        {"House", "House", kHouseIconColour},
        {"Fuel", "Fuel", kFuelIconColour},
    };
    // Six entries, or five without fuel, both take three rows, so one panel size serves every map.
    // The last row starts at -100 and its labels are 38 high, ending at -138 within the height of
    // 150; the right column's labels end at 212 + 38 + 150 = 400, exactly the width. A seventh
    // entry would need a taller panel.
    Json legend =
        Panel("MinimapLegend", {kTopLeft, {30.0f, -200.0f}, {400.0f, 150.0f}}, {0.05f, 0.06f, 0.1f, 0.6f});
    // The fuel station is the European map's alone, as is its button.
    const std::size_t count = std::size(kEntries) - (fuelStation ? 0 : 1);
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = kEntries[i];
        const std::size_t column = i % 2;
        const std::size_t row = i / 2; // two to a row
        // The top left corner of the entry's cell, measured from the panel's. Quest, with i = 3,
        // is in column 1 and row 1, which gives {212, -56}.
        const glm::vec2 at{16.0f + 196.0f * static_cast<float>(column),
                           -12.0f - 44.0f * static_cast<float>(row)};
        // The mark is 26 high and the label 38, so lowering the mark by half the difference, 6,
        // centres it on the text.
        Json mark = Panel(std::string(e.name) + "Mark",
                          {kTopLeft, at + glm::vec2(0.0f, -6.0f), {26.0f, 26.0f}}, e.colour);
        // Only the player's own entry is an arrow on the map, so it gets the triangle and the
        // others keep the plain panel. This goes by index, so "You" has to stay first in the
        // table.
        if (i == 0)
            mark["components"].back()["fields"]["sprite"] = "triangle";
        AddChild(legend, std::move(mark));
        Json label = Label(e.name, {kTopLeft, at + glm::vec2(38.0f, 0.0f), {150.0f, 38.0f}}, e.caption, 26);
        // Set on the label's last component, its text, so that the caption starts right beside its
        // mark.
        label["components"].back()["fields"]["alignment"] = "MiddleLeft";
        AddChild(legend, std::move(label));
    }
    AddChild(hud, std::move(legend));
}

// Esc pauses from the HUD and resumes from the pause screen.
void SetEscapeShortcuts(Json& hud, Json& pause) {
    // The pairs hold pointers, so the edits reach the caller's canvases although the binding is a
    // copy. The buttons are looked up by name among the direct children only; if one is renamed or
    // moved into a group, the loop finds nothing and the shortcut is silently missing.
    for (auto [canvas, button] : {std::pair{&hud, "PauseButton"}, std::pair{&pause, "ResumeButton"}})
        for (Json& child : (*canvas)["children"])
            if (child["name"] == button)
                for (Json& component : child["components"])
                    if (component["type"] == "Button")
                        component["fields"]["shortcut"] = "Escape";
}

// Builds the HUD and its pause overlay as two separate roots, because hiding one must not hide the
// other. Both stay local until they are complete, since the shortcuts need their finished buttons,
// and are then moved into the roots.
void AddDrivingHud(const MapStyle& style, Json& roots) {
    Json hud = CanvasRoot(kHud, 10);
    hud["tag"] = "CasyCanvas";
    const std::string h = std::string(kHud) + "/";
    // Most of these are paths to children that are added further down. They are plain strings, so
    // the order of building does not matter, but the names do. PauseCanvas and MinimapCamera are
    // not children of the HUD but roots of their own, hence no prefix.
    AddComponent(hud, kHudController,
                 {{"gearUp", h + "GearUp"},
                  {"gearDown", h + "GearDown"},
                  {"gearUp2", h + "GearUp2"},
                  {"gearDown2", h + "GearDown2"},
                  {"automaticGearbox", h + "AutomaticGearbox"},
                  {"buttonAcceleration", h + "ThrottleButton"},
                  {"sliderAcceleration", h + "ThrottleSlider"},
                  {"finishParkButton", h + "FinishParkButton"},
                  {"newCanvas", "PauseCanvas"},
                  {"MinimapCam", "MinimapCamera"}});
    AddComponent(hud, "CasyCanvasController", {{"Timer", h + "Timer"}});

    AddChild(hud, Label("Timer", {kTop, {0.0f, -30.0f}, {700.0f, 70.0f}}, "", 48));
    // The clock and the credits are read against the street behind them:
    // a dark band keeps them legible over a sunlit facade or the sky.
    AddChild(hud,
             Panel("StatusBand", {kTopLeft, {20.0f, -24.0f}, {430.0f, 72.0f}}, {0.05f, 0.06f, 0.1f, 0.6f}));
    Json clock = Label("Clock", {kTopLeft, {30.0f, -30.0f}, {220.0f, 60.0f}}, "08:00", 40);
    // The clock's text is written through a path to the very object the controller sits on;
    // "08:00" is what shows until then.
    AddComponent(clock, "GameTimerController", {{"gameTimeText", h + "Clock"}});
    AddChild(hud, std::move(clock));

    // The same pair of gears is offered on both sides of the screen at equal heights, with "2"
    // marking the left pair. Each pair leaves 10 units between its buttons: the lower one spans
    // 340 to 430 and the upper starts at 440.
    AddChild(hud, GearButton("GearUp", {kBottomRight, {-200.0f, 440.0f}, {110.0f, 90.0f}}, true));
    AddChild(hud, GearButton("GearDown", {kBottomRight, {-200.0f, 340.0f}, {110.0f, 90.0f}}, false));
    AddChild(hud, GearButton("GearUp2", {kBottomLeft, {40.0f, 440.0f}, {110.0f, 90.0f}}, true));
    AddChild(hud, GearButton("GearDown2", {kBottomLeft, {40.0f, 340.0f}, {110.0f, 90.0f}}, false));
    // Placed exactly where GearUp goes, as the automatic gearbox's sign in place of the manual
    // button. Both start hidden, and the controller gets their paths.
    AddChild(hud, Hidden(Label("AutomaticGearbox", {kBottomRight, {-200.0f, 440.0f}, {110.0f, 60.0f}}, "AUTO",
                               32)));

    // The pedals run leftwards from the right edge with gaps of 20: the throttle covers 40 to 190,
    // the brake 210 to 360 and the handbrake 380 to 510. Widening one means moving those to its
    // left.
    AddChild(hud, HoldControl("ThrottleButton", {kBottomRight, {-40.0f, 40.0f}, {150.0f, 200.0f}}, "GO",
                              kGreen, "Throttle"));
    AddChild(hud, ThrottleSlider());
    AddChild(hud, HoldControl("BrakeButton", {kBottomRight, {-210.0f, 40.0f}, {150.0f, 150.0f}}, "BRAKE",
                              kRed, "Brake"));
    AddChild(hud, HoldControl("HandbrakeButton", {kBottomRight, {-380.0f, 40.0f}, {130.0f, 110.0f}}, "HAND",
                              kGrey, "Handbrake"));
    AddSteeringByMode(hud);

    // Top right, under the minimap.
    AddChild(hud, UiButton("ZoomButton", {kTopRight, {-30.0f, -440.0f}, {120.0f, 70.0f}}, "Zoom", kBlue,
                           Actions({Action(kHud, kHudController, "ChangeMinimapZoom")})));
    // SetEscapeShortcuts finds this button by its name. ResumeButton on the overlay undoes its
    // effect, so a change to one calls for a look at the other.
    AddChild(hud, UiButton("PauseButton", {kTopLeft, {30.0f, -110.0f}, {160.0f, 70.0f}}, "Pause", kGrey,
                           Actions({Action(kHud, kHudController, "SetGamePause", true),
                                    Action(kHud, kHudController, "SwitchCanvas")})));
    // Hidden at the start; the controller holds its path as finishParkButton and also receives the
    // click.
    AddChild(hud, Hidden(UiButton("FinishParkButton", {kBottom, {0.0f, 290.0f}, {360.0f, 100.0f}},
                                  "Finish parking", kGold,
                                  Actions({Action(kHud, kHudController, "FinishParking")}))));
    // These buttons act on the EuropeController of the CityMap object and not on the HUD, so they
    // are made only for the European style.
    if (style.europe) {
        AddChild(hud, UiButton("JumpHomeButton", {kTopRight, {-160.0f, -440.0f}, {120.0f, 70.0f}}, "Home",
                               kBlue, Actions({Action("CityMap", "EuropeController", "JumpHome")})));
        AddChild(hud, UiButton("FuelButton", {kTopRight, {-290.0f, -440.0f}, {150.0f, 70.0f}}, "Fuel 15$",
                               kGold, Actions({Action("CityMap", "EuropeController", "FillCarTank")})));
    }
    AddDriveModeControls(hud);
    AddCreditsReadout(hud);
    AddMinimapLegend(hud, style.europe);

    // Starts hidden, so the map opens with the HUD alone. The name is repeated as a target by the
    // controller's newCanvas field and by the overlay's own buttons.
    Json pause = Hidden(CanvasRoot("PauseCanvas", 40));
    // The overlay's way out of the map is a navigation button.
    AddComponent(pause, "navigationButtonController");
    AddChild(pause,
             Panel("Dim", {{0.5f, 0.5f}, {0.0f, 0.0f}, {1920.0f, 1080.0f}}, {0.0f, 0.0f, 0.0f, 0.55f}));
    AddChild(pause, Label("Title", {{0.5f, 0.5f}, {0.0f, 160.0f}, {800.0f, 100.0f}}, "Paused", 72));
    // Clears the pause, brings the HUD back and only then hides the canvas this button itself
    // stands on.
    AddChild(pause, UiButton("ResumeButton", {{0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 100.0f}}, "Resume", kGreen,
                             Actions({Action(kHud, kHudController, "SetGamePause", false),
                                      SetActiveAction(kHud, true), SetActiveAction("PauseCanvas", false)})));
    // Unpaused first: the scene change clears the pause flag but would leave
    // the game silent.
    AddChild(pause,
             UiButton("GarageButton", {{0.5f, 0.5f}, {0.0f, -140.0f}, {360.0f, 100.0f}}, "Garage", kBlue,
                      Actions({Action(kHud, kHudController, "SetGamePause", false),
                               IntAction("PauseCanvas", "navigationButtonController", "ChangeScreen", 1)})));
    // Has to come after both buttons exist and before the canvases are moved away below.
    SetEscapeShortcuts(hud, pause);
    roots.push_back(std::move(hud));
    roots.push_back(std::move(pause));
}

void AddMinimapCamera(const CityPlan& plan, const MapStyle& style, Json& roots) {
    Json camera = Object("MinimapCamera");
    camera["tag"] = "MinimapCamera";
    // The camera hangs 50 above the start and is pitched by 90 degrees to look straight down, with
    // the start's yaw deciding which way is up on the map. The follow component's cameraHeight
    // repeats the 50, so the two should change together.
    Place(camera, Ground(plan.standardSpawn.position, 50.0f));
    Rotate(camera, {90.0f, plan.standardSpawn.yaw, 0.0f});
    // The view is orthographic, so the height does not change the scale, but the clip planes still
    // count: from 50 up, 1 to 200 covers heights from 49 down to -150, and anything taller is cut
    // off. The rect is a share of the screen, from 0.77 to 0.98 across and 0.6 to 0.97 up.
    AddComponent(camera, "Camera",
                 {{"orthographic", true},
                  {"orthographicSize", static_cast<float>(kMinimapStartSize)},
                  {"nearClipPlane", 1.0f},
                  {"farClipPlane", 200.0f},
                  {"rect", Vec(glm::vec4(0.77f, 0.6f, 0.21f, 0.37f))},
                  {"depth", 1.0f},
                  {"backgroundColor", Vec(style.grass)}});
    // The European controller points it at the player's car; elsewhere it
    // watches the map's standard start.
    AddComponent(camera, "SmoothFollowController",
                 {{"Target", "StandardSpawn"}, {"speed", 2.0f}, {"cameraHeight", 50}});
    roots.push_back(std::move(camera));
}

// Modals --------------------------------------------------------------

Json ModalTitle(const std::string& text) {
    // The child is named "Title" for every modal, and some controllers reach it as "/Title" under
    // their root. Those modals pass an empty text and leave the filling to the controller.
    return Label("Title", {kTop, {0.0f, -30.0f}, {700.0f, 80.0f}}, text, 50);
}

// Holds three alternative contents in one place, for buying, for setting as home and for saving.
// All start hidden, and the controller has the path of each, so a closed choice never flashes up
// with the wrong one.
Json HouseModal() {
    const std::string m = "CityHouseModal";
    Json o = ModalRoot(m, {760.0f, 480.0f}, kPanel);
    AddComponent(o, "ModalBuySetSaveHouseController",
                 {{"objsForBuy", m + "/ForBuy"},
                  {"objsForSetHome", m + "/ForSetHome"},
                  {"objsForSaveGame", m + "/ForSaveGame"},
                  {"priceText", m + "/ForBuy/Price"}});
    AddChild(o, ModalTitle("House"));
    // The group is centred in a modal 480 high, so it spans 130 to 350 from the bottom. Its main
    // button, 10 above the group's own bottom, covers 140 to 230 and stays clear of the close
    // button at 30 to 110.
    const UiBox group{{0.5f, 0.5f}, {0.0f, 0.0f}, {700.0f, 220.0f}};
    const UiBox main{{0.5f, 0.0f}, {0.0f, 10.0f}, {340.0f, 90.0f}};
    Json buy = UiObject("ForBuy", group);
    AddChild(buy, Label("Price", {kTop, {0.0f, 0.0f}, {600.0f, 80.0f}}, "0$", 56, {0.95f, 0.8f, 0.3f, 1.0f}));
    AddChild(buy, UiButton("BuyButton", main, "Buy", kGreen,
                           Actions({Action(m, "ModalBuySetSaveHouseController", "BuyHouse")})));
    AddChild(o, Hidden(std::move(buy)));
    Json set = UiObject("ForSetHome", group);
    AddChild(set, Label("Owned", {kTop, {0.0f, 0.0f}, {600.0f, 80.0f}}, "You own this house.", 40));
    AddChild(set, UiButton("SetHomeButton", main, "Set as home", kBlue,
                           Actions({Action(m, "ModalBuySetSaveHouseController", "SetHouseHome")})));
    AddChild(o, Hidden(std::move(set)));
    Json save = UiObject("ForSaveGame", group);
    AddChild(save, Label("Home", {kTop, {0.0f, 0.0f}, {600.0f, 80.0f}}, "Welcome home.", 40));
    AddChild(save, UiButton("SaveButton", main, "Save game", kBlue,
                            Actions({Action(m, "ModalBuySetSaveHouseController", "SaveGame")})));
    AddChild(o, Hidden(std::move(save)));
    AddChild(o, UiButton("CloseButton", {kBottom, {0.0f, 30.0f}, {240.0f, 80.0f}}, "Close", kRed,
                         Actions({Action(m, "ModalBuySetSaveHouseController", "CloseModal")})));
    return o;
}

// The title, subtitle and time are empty here and handed to the controller by path, so the
// template carries no fare of its own.
Json TaxiStartModal() {
    const std::string m = "CityTaxiStartModal";
    Json o = ModalRoot(m, {760.0f, 500.0f}, kPanel);
    AddComponent(o, "TaxiStartModalController",
                 {{"Title", m + "/Title"}, {"SubTitle", m + "/SubTitle"}, {"Time", m + "/Time"}});
    AddChild(o, ModalTitle(""));
    AddChild(o, Label("SubTitle", {{0.5f, 0.5f}, {0.0f, 60.0f}, {680.0f, 80.0f}}, "", 36));
    AddChild(
        o, Label("Time", {{0.5f, 0.5f}, {0.0f, -30.0f}, {680.0f, 70.0f}}, "", 44, {0.95f, 0.8f, 0.3f, 1.0f}));
    AddChild(o, UiButton("StartButton", {{0.5f, 0.0f}, {-150.0f, 30.0f}, {260.0f, 90.0f}}, "Start", kGreen,
                         Actions({Action(m, "TaxiStartModalController", "StartTaxiMission")})));
    AddChild(o, UiButton("CloseButton", {{0.5f, 0.0f}, {150.0f, 30.0f}, {260.0f, 90.0f}}, "Close", kRed,
                         Actions({Action(m, "TaxiStartModalController", "Close")})));
    return o;
}

// The finish modal of a quest or, with `taxi`, of a taxi fare; `failed` for
// a fare whose time ran out.
Json FinishModal(const std::string& m, bool taxi, bool failed) {
    // The name m must be the root's own, as each path and action starts with it. Of the two flags,
    // taxi reaches the game as isTaxi, while failed changes only the wording: the half pay in the
    // text is not worked out here.
    Json o = ModalRoot(m, {760.0f, 520.0f}, kPanel);
    Json fields{{"isRewardModal", true},
                {"isTaxi", taxi},
                {"resultOffer", m + "/Result"},
                {"doubleOffer", m + "/DoubleButton/Double"},
                {"subTitle", m + "/SubTitle"}};
    AddComponent(o, "UiQuestController", std::move(fields));
    AddChild(o, ModalTitle(failed ? "Time is up" : "Well done"));
    AddChild(o, Label("SubTitle", {{0.5f, 0.5f}, {0.0f, 80.0f}, {680.0f, 70.0f}},
                      failed ? "You were late: half pay." : "You have finished your parking quest.", 34));
    AddChild(o, Label("Result", {{0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 80.0f}}, "0$", 60,
                      {0.95f, 0.8f, 0.3f, 1.0f}));
    // Collect and the video button call the same method and differ in its flag, false here and
    // true below. In both, Close comes second, after the quest has been settled.
    AddChild(o,
             UiButton("CollectButton", {{0.5f, 0.0f}, {-170.0f, 30.0f}, {300.0f, 100.0f}}, "Collect", kGreen,
                      Actions({Action(m, "UiQuestController", "FinishParkingQuest", false),
                               Action(m, "UiQuestController", "Close")})));
    Json twice =
        UiButton("DoubleButton", {{0.5f, 0.0f}, {170.0f, 30.0f}, {300.0f, 100.0f}}, "Watch video", kGold,
                 Actions({Action(m, "UiQuestController", "FinishParkingQuest", true),
                          Action(m, "UiQuestController", "Close")}));
    // The doubled amount is a child of the button, which is why its path runs through
    // DoubleButton. Its offset of 50 lifts it above the button's top edge.
    AddChild(twice,
             Label("Double", {kTop, {0.0f, 50.0f}, {300.0f, 50.0f}}, "0$", 34, {0.95f, 0.8f, 0.3f, 1.0f}));
    AddChild(o, std::move(twice));
    return o;
}

Json QuestStartModal() {
    const std::string m = "CityQuestStartModal";
    Json o = ModalRoot(m, {760.0f, 500.0f}, kPanel);
    // The modal connects its own buttons when it is created.
    AddComponent(o, "UiQuestController",
                 {{"YesUiBtn", m + "/YesButton"},
                  {"NoUiBtn", m + "/NoButton"},
                  {"isRewardModal", false},
                  {"QuestNr", m + "/Title"},
                  {"Time", m + "/Time"},
                  {"Offer", m + "/Offer"}});
    AddChild(o, ModalTitle(""));
    AddChild(o, Label("Time", {{0.5f, 0.5f}, {0.0f, 60.0f}, {680.0f, 70.0f}}, "", 40));
    AddChild(o, Label("Offer", {{0.5f, 0.5f}, {0.0f, -20.0f}, {680.0f, 70.0f}}, "", 48,
                      {0.95f, 0.8f, 0.3f, 1.0f}));
    // The action lists are left empty because the controller has both buttons by path, as YesUiBtn
    // and NoUiBtn. An action listed here would come on top of the one it connects.
    AddChild(o, UiButton("YesButton", {{0.5f, 0.0f}, {-150.0f, 30.0f}, {260.0f, 90.0f}}, "Start", kGreen,
                         Json::array()));
    AddChild(o, UiButton("NoButton", {{0.5f, 0.0f}, {150.0f, 30.0f}, {260.0f, 90.0f}}, "No thanks", kRed,
                         Json::array()));
    return o;
}

// Every entry of a car into a client's volume makes a new notice, so each
// one destroys itself when closed rather than staying behind hidden.
Json Notice(const std::string& m, const std::string& title, const std::string& body) {
    Json o = ModalRoot(m, {700.0f, 400.0f}, kPanel);
    // Field names are strings that the game's component has to recognise, so this spelling cannot
    // be changed here alone.
    AddComponent(o, "SelfDestroyController", {{"AutoDestory", false}});
    AddChild(o, ModalTitle(title));
    AddChild(o, Label("Body", {{0.5f, 0.5f}, {0.0f, 10.0f}, {620.0f, 140.0f}}, body, 34));
    AddChild(o, UiButton("CloseButton", {kBottom, {0.0f, 30.0f}, {260.0f, 90.0f}}, "Close", kRed,
                         Actions({Action(m, "SelfDestroyController", "CloseModal")})));
    return o;
}

Json RewardModal() {
    const std::string m = "CityRewardModal";
    // One constant feeds the label and both buttons, so the amount shown and the amount passed on
    // cannot drift apart. The video button also passes 500 and not 1000; it differs by calling
    // CollectRewardx2.
    constexpr int kReward = 500;
    Json o = ModalRoot(m, {760.0f, 460.0f}, kPanel);
    AddComponent(o, "RewardController");
    AddChild(o, ModalTitle("Reward"));
    AddChild(o, Label("Amount", {{0.5f, 0.5f}, {0.0f, 20.0f}, {680.0f, 90.0f}}, std::to_string(kReward) + "$",
                      60, {0.95f, 0.8f, 0.3f, 1.0f}));
    AddChild(o, UiButton("CollectButton", {{0.5f, 0.0f}, {-170.0f, 30.0f}, {300.0f, 100.0f}}, "Collect",
                         kGreen, Actions({IntAction(m, "RewardController", "CollectReward", kReward)})));
    AddChild(o, UiButton("DoubleButton", {{0.5f, 0.0f}, {170.0f, 30.0f}, {300.0f, 100.0f}}, "Watch video: x2",
                         kGold, Actions({IntAction(m, "RewardController", "CollectRewardx2", kReward)})));
    return o;
}

// Templates in the world -----------------------------------------------

Json TaxiDestination() {
    Json o = Object("CityTaxiDestination");
    // The trigger, the ring and the beam are each centred at half their height, 1.5 for 3, 0.05
    // for 0.1 and 5 for 10, so they rise from the template's origin. The ring is as wide as the
    // trigger and shows where the car has to be.
    AddTrigger(o, {6.0f, 3.0f, 6.0f}, {0.0f, 1.5f, 0.0f});
    AddComponent(o, "taxiDestinationController");
    Json ring =
        Shape("Ring", "Cylinder", {0.0f, 0.05f, 0.0f}, {6.0f, 0.1f, 6.0f}, {1.0f, 0.85f, 0.1f, 0.45f});
    ring["components"].back()["fields"]["emission"] = 0.8f;
    AddChild(o, std::move(ring));
    Json beam = Shape("Beam", "Cylinder", {0.0f, 5.0f, 0.0f}, {0.5f, 10.0f, 0.5f}, {1.0f, 0.85f, 0.1f, 0.5f});
    beam["components"].back()["fields"]["emission"] = 1.0f;
    AddChild(o, std::move(beam));
    Json icon =
        Shape("MinimapIcon", "Plane", {0.0f, kIconHeight, 0.0f}, {12.0f, 1.0f, 12.0f}, kDestinationColour);
    // The emission goes on the last component while that is still the one Shape added, so it must
    // be set before the clamp controller is attached.
    icon["components"].back()["fields"]["emission"] = 1.0f;
    AddComponent(icon, "ClampMinimapController", {{"MinimapSize", 60.0f}, {"isHouse", false}});
    AddChild(o, std::move(icon));
    return o;
}

Json TaxiPassenger() {
    Json o = Object("CityTaxiPassenger");
    AddComponent(o, "Animator");
    AddComponent(o, "ClientTaxiAnimationController");
    // The copy of the client that rides in the taxi, sitting on the seat it is put on.
    AddFigure(o, kClientLook, true);
    return o;
}

// Makes only the bare object with its kind and light intensity. What can be seen of a weather,
// such as clouds or drops, is added as children by BuildPrefabs.
Json Weather(const std::string& name, const std::string& kind, float intensity) {
    Json o = Object(name);
    AddComponent(o, "WeatherClass", {{"Denumire", kind}, {"SceneIntensity", intensity}});
    return o;
}

} // namespace

// Appends three roots: the HUD, its pause overlay and the minimap camera. The HUD's controller
// names the camera, so a scene needs both steps.
void AddHud(const CityPlan& plan, const MapStyle& style, Json& roots) {
    AddDrivingHud(style, roots);
    AddMinimapCamera(plan, style, roots);
}

// Each key equals the name of its template's root. The key becomes the file's name, while a
// modal's paths start with the root's name, so the two have to be changed together.
std::map<std::string, Json> BuildPrefabs() {
    std::map<std::string, Json> prefabs;
    prefabs["CityHouseModal"] = HouseModal();
    prefabs["CityTaxiStartModal"] = TaxiStartModal();
    prefabs["CityTaxiFinishModal"] = FinishModal("CityTaxiFinishModal", true, false);
    prefabs["CityTaxiFailModal"] = FinishModal("CityTaxiFailModal", true, true);
    prefabs["CityQuestStartModal"] = QuestStartModal();
    prefabs["CityQuestFinishModal"] = FinishModal("CityQuestFinishModal", false, false);
    prefabs["CityNotATaxiNotice"] = Notice("CityNotATaxiNotice", "Not a taxi",
                                           "Clients only ride in a taxi. Choose a taxi car in the garage.");
    prefabs["CityRewardModal"] = RewardModal();
    prefabs["CityTaxiDestination"] = TaxiDestination();
    prefabs["CityTaxiPassenger"] = TaxiPassenger();

    prefabs["CityWeatherClear"] = Weather("CityWeatherClear", "Clear", 1.0f);
    Json overcast = Weather("CityWeatherOvercast", "Overcast", 0.7f);
    // One half-transparent slab, 2000 by 2000 and 160 up, stands in for a closed cloud cover over
    // the whole city.
    AddChild(overcast, Shape("Clouds", "Box", {0.0f, 160.0f, 0.0f}, {2000.0f, 2.0f, 2000.0f},
                             {0.6f, 0.62f, 0.66f, 0.5f}));
    prefabs["CityWeatherOvercast"] = std::move(overcast);
    Json rain = Weather("CityWeatherRain", "Rain", 0.55f);
    Json drops = Object("Drops");
    Place(drops, {0.0f, 30.0f, 0.0f});
    // The same pitch of 90 degrees as the minimap camera's turns the emitter to face down. At a
    // speed of 15 for 2 seconds a drop covers 30 units, just the height it starts from, so a
    // change to one of the three values affects where the rain ends. At 400 a second, about 800
    // drops are alive at once.
    Rotate(drops, {90.0f, 0.0f, 0.0f});
    AddComponent(drops, "ParticleSystem",
                 {{"emissionRate", 400.0f},
                  {"startLifetime", 2.0f},
                  {"startSpeed", 15.0f},
                  {"startSize", 0.08f},
                  {"startColor", Vec(glm::vec4(0.7f, 0.75f, 0.85f, 0.6f))}});
    AddChild(rain, std::move(drops));
    prefabs["CityWeatherRain"] = std::move(rain);
    return prefabs;
}

} // namespace roamer::city
