"""The web build in a real browser: headless Chromium with its software WebGL 2, driven through its
DevTools protocol, with the build folder served on 127.0.0.1.

    python3 browser_test.py BUILD_DIR OUT_DIR menu     first start, the menu drawn, a link, the garage
    python3 browser_test.py BUILD_DIR OUT_DIR saves    a setting saved survives a reload; damage too
    python3 browser_test.py BUILD_DIR OUT_DIR europe   the European map: its frame rate, Esc pauses
    python3 browser_test.py BUILD_DIR OUT_DIR touch    two fingers drive the car on the test drive
    python3 browser_test.py BUILD_DIR OUT_DIR phone    a phone turned sideways, and upright

Each run has a browser profile of its own, so each starts as a new player. Figures (time to the
menu, frame rate) are printed, never asserted: speed goals live in bench/.
"""

import functools
import http.server
import math
import os
import sys
import threading
import time

import cdp
import png

TIMEOUT = 90  # seconds for anything the game does; software rendering on 2 busy cores is slow


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/index.html"


def controls(browser):
    return browser.evaluate('Module.roamerQuery("controls")')


def control(browser, path):
    """The laid-out control at this object path, waiting for it to appear."""
    deadline = time.time() + TIMEOUT
    while True:
        found = [c for c in controls(browser) if c["path"] == path]
        if found:
            return found[0]
        if time.time() > deadline:
            raise AssertionError(f"no control {path} on screen; there are: " +
                                 ", ".join(c["path"] for c in controls(browser) if c["kind"] != "text"))
        browser.pump(0.2)


def centre(c):
    return c["x"] + c["w"] / 2, c["y"] + c["h"] / 2


def press(browser, path):
    browser.click(*centre(control(browser, path)))


def open_game(browser, url):
    """Loads the page and waits for the main menu's first drawn frame; returns its time in ms."""
    start = len(browser.console)
    browser.navigate(url)
    browser.wait_for_console("roamer: scene 0 loaded (MainMenu)", TIMEOUT, start)
    line = browser.console[browser.wait_for_console("roamer: first frame drawn at", TIMEOUT, start)]
    return float(line.split(" at ")[1].split()[0])


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def follow_social_link(browser):
    """Presses a social link of the menu (whose reward pays the first press), checks it opened a new
    tab at its address, closes that tab and brings the game back to the front."""
    before = {t["targetId"] for t in browser.send("Target.getTargets")["targetInfos"]}
    press(browser, "MainMenuCanvas/SocialLinks/Instagram/Reward")
    deadline = time.time() + TIMEOUT
    opened = []
    while not opened and time.time() < deadline:
        browser.pump(0.2)
        opened = [t for t in browser.send("Target.getTargets")["targetInfos"]
                  if t["type"] == "page" and t["targetId"] not in before]
    expect(opened and opened[0]["url"].startswith("https://"), f"the link opened no new tab: {opened}")
    # The new tab took the front, and a page behind gets no animation frames; back to the game.
    browser.send("Target.closeTarget", {"targetId": opened[0]["targetId"]})
    browser.send("Page.bringToFront")
    browser.pump(0.5)


def test_menu(browser, url, out):
    ms = open_game(browser, url)
    print(f"figure: page load to the main menu's first frame: {ms:.0f} ms")
    # A new player: nothing saved in this profile yet.
    expect(control(browser, "MainMenuCanvas/CreditLabel")["text"] == "0$", "a first start has no credits")

    browser.pump(1)  # a few frames more: the screenshot is of a settled menu
    shot = os.path.join(out, "web-main-menu.png")
    browser.screenshot(shot)
    width, height, rows = png.read_png(shot)
    colours = {rows[y][x] for y in range(0, height, 8) for x in range(0, width, 8)}
    expect(len(colours) > 20, f"the menu screenshot is nearly blank ({len(colours)} colours)")
    # The menu, not some other picture: the Garage button's face differs from the page around it.
    garage = control(browser, "MainMenuCanvas/GarageButton")
    face = rows[int(garage["y"] + 4)][int(garage["x"] + 4)]
    around = rows[int(garage["y"] - 12)][int(garage["x"] + garage["w"] / 2)]
    expect(sum(abs(a - b) for a, b in zip(face, around)) > 60,
           f"no Garage button where the game laid it out (face {face}, around it {around})")

    # A social link: a new tab at its address, and the reward paid in the game.
    follow_social_link(browser)
    expect(control(browser, "MainMenuCanvas/CreditLabel")["text"] == "500$", "the link's reward was not paid")

    start = len(browser.console)
    press(browser, "MainMenuCanvas/GarageButton")
    browser.wait_for_console("roamer: scene 1 loaded (Garage)", TIMEOUT, start)
    control(browser, "GarageCanvas/Browse/TestDrive")

    # A smaller page (a phone turned, a window resized): the canvas and the screens follow it.
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 800, "height": 450, "deviceScaleFactor": 1, "mobile": False})
    deadline = time.time() + TIMEOUT
    while browser.evaluate("[canvas.width, canvas.height].join('x')") != "800x450":
        expect(time.time() < deadline, "the canvas kept its size: " +
               browser.evaluate("[canvas.width, canvas.height].join('x')"))
        browser.pump(0.2)
    browser.pump(0.5)
    laid = control(browser, "GarageCanvas/Browse/TestDrive")
    expect(laid["x"] + laid["w"] <= 800 and laid["y"] + laid["h"] <= 450,
           f"the garage's buttons were not laid out again for the smaller page: {laid}")


GRAPHICS = "MainMenuCanvas/Settings/Graphics/Dropdown"
SETTINGS_FILE = "/data/openLaneRoamerGSD1.txt"


def wait_stored(browser, start):
    """Waits for the write-through of the saves made since console line `start`."""
    browser.wait_for_console("roamer: saves stored", TIMEOUT, start)
    deadline = time.time() + TIMEOUT
    while browser.evaluate("Module.roamerStoring()"):
        expect(time.time() < deadline, "the saves never finished storing")
        browser.pump(0.1)


def test_saves(browser, url, out):
    open_game(browser, url)
    dropdown = control(browser, GRAPHICS)
    chosen = (dropdown["value"] + 1) % len(dropdown["options"])
    # Open the list, then the row of the chosen option: rows as tall as the dropdown, below it.
    browser.click(*centre(dropdown))
    browser.pump(0.3)
    x, y = centre(dropdown)
    browser.click(x, dropdown["y"] + dropdown["h"] * (chosen + 1) + dropdown["h"] / 2)
    browser.pump(0.3)
    expect(control(browser, GRAPHICS)["value"] == chosen, "the option pressed was not taken")
    start = len(browser.console)
    press(browser, "MainMenuCanvas/Settings/SaveButton")
    wait_stored(browser, start)

    open_game(browser, url)  # the same address again: a reload
    back = control(browser, GRAPHICS)
    expect(back["value"] == chosen,
           f"the saved graphics setting came back as {back['value']}, not {chosen}")
    print(f"saved setting back after the reload: {back['options'][back['value']]}")

    # The stored settings damaged behind the game's back (as a failing disk would): the game
    # starts as the desktop's does with a damaged file, on the defaults, and says so.
    browser.evaluate("""new Promise((done, fail) => {
      const open = indexedDB.open("/data");
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const store = open.result.transaction("FILE_DATA", "readwrite").objectStore("FILE_DATA");
        const get = store.get("%s");
        get.onsuccess = () => {
          const entry = get.result;
          entry.contents = new TextEncoder().encode("{not a settings file");
          entry.timestamp = new Date();
          const put = store.put(entry, "%s");
          put.onsuccess = () => done(true);
          put.onerror = () => fail(put.error);
        };
        get.onerror = () => fail(get.error);
      };
    })""" % (SETTINGS_FILE, SETTINGS_FILE))
    start = len(browser.console)
    open_game(browser, url)
    browser.wait_for_console("Has error maybe no file", TIMEOUT, start)
    control(browser, GRAPHICS)  # the menu works
    uncaught = [line for line in browser.console[start:] if line.startswith("uncaught")]
    expect(not uncaught, f"the damaged file broke the page: {uncaught}")


def car(browser):
    return browser.evaluate('Module.roamerQuery("player_car")')


def wait_frames(browser, count):
    """Waits until the game has drawn `count` more frames: a finger's path is seen a frame at a time,
    and a software renderer on a busy machine may draw only a few a second."""
    first = browser.evaluate('Module.roamerQuery("frame_times")')["frames"]
    deadline = time.time() + TIMEOUT
    while browser.evaluate('Module.roamerQuery("frame_times")')["frames"] < first + count:
        expect(time.time() < deadline, "the game stopped drawing")
        browser.pump(0.02)


def frame_rate_figure(browser, where):
    """Prints the frame rate over a few seconds of standing still: a figure, never asserted."""
    before = browser.evaluate('Module.roamerQuery("frame_times")')
    began = time.time()
    browser.pump(4)
    after = browser.evaluate('Module.roamerQuery("frame_times")')
    seconds = time.time() - began
    frames = after["frames"] - before["frames"]
    simulation = (after["simulationMs"] - before["simulationMs"]) / max(frames, 1)
    drawing = (after["presentMs"] - before["presentMs"]) / max(frames, 1)
    print(f"figure: {where}, standing: {frames / seconds:.1f} frames/s, "
          f"{(after['steps'] - before['steps']) / seconds:.1f} steps/s; a frame's work: "
          f"{simulation:.1f} ms simulating, {drawing:.1f} ms drawing; {after.get('drawCalls', 0)} draws "
          f"({after.get('sceneDrawCalls', 0)} of the scene), {after.get('triangles', 0)} triangles")


def test_europe(browser, url, out):
    open_game(browser, url)
    # The free European map: wanted in the menu, then a car chosen in the garage.
    press(browser, "MainMenuCanvas/Maps/Europe/BuyButton")
    browser.pump(0.3)
    start = len(browser.console)
    press(browser, "MainMenuCanvas/Maps/Europe/DriveButton")
    browser.wait_for_console("roamer: scene 1 loaded (Garage)", TIMEOUT, start)
    press(browser, "GarageCanvas/Browse/Choose")
    browser.pump(0.3)
    start = len(browser.console)
    press(browser, "GarageCanvas/Chosen/Drive")
    browser.wait_for_console("roamer: scene 6 loaded (EuropeMap)", TIMEOUT, start)
    control(browser, "CasyCanvas/ThrottleButton")  # the map's driving controls are up
    browser.pump(2)  # settled on its wheels
    frame_rate_figure(browser, "European map")
    expect(car(browser) is not None, "no player car on the map")
    browser.screenshot(os.path.join(out, "web-europe.png"))

    # The keyboard, as on the desktop: Esc pauses the drive and resumes it.
    def key_escape():
        for kind in ("keyDown", "keyUp"):
            browser.send("Input.dispatchKeyEvent",
                         {"type": kind, "key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27})
            wait_frames(browser, 2)

    def paused():
        return any(c["path"] == "PauseCanvas/ResumeButton" for c in controls(browser))

    key_escape()
    expect(paused(), "Esc did not pause the drive")
    key_escape()
    expect(not paused(), "Esc did not resume the drive")


def test_touch(browser, url, out):
    open_game(browser, url)
    # A test drive from the garage wants a balance of 10; a new player earns it by a social link.
    follow_social_link(browser)
    start = len(browser.console)
    press(browser, "MainMenuCanvas/GarageButton")
    browser.wait_for_console("roamer: scene 1 loaded (Garage)", TIMEOUT, start)
    start = len(browser.console)
    press(browser, "GarageCanvas/Browse/TestDrive")
    browser.wait_for_console("roamer: scene 4 loaded (TestDrive)", TIMEOUT, start)
    throttle = control(browser, "TestDriveCanvas/ThrottleButton")
    wheel = control(browser, "TestDriveCanvas/SteeringWheel/Wheel")
    browser.pump(2)  # settled on its wheels

    start_pose = car(browser)
    expect(start_pose is not None, "no player car on the test drive")
    # Finger 1 takes the wheel at its top and turns it a quarter left a frame at a time; then, the
    # wheel still held, finger 2 holds the throttle: two fingers down at once.
    tx, ty = centre(throttle)
    wx, wy = centre(wheel)
    radius = wheel["h"] * 0.4
    browser.touch("touchStart", [(wx, wy - radius, 1)])
    wait_frames(browser, 2)
    for step in range(1, 11):
        angle = math.radians(-9 * step)
        browser.touch("touchMove", [(wx + radius * math.sin(angle), wy - radius * math.cos(angle), 1)])
        wait_frames(browser, 1)
    held = (wx + radius * math.sin(angle), wy - radius * math.cos(angle), 1)
    browser.touch("touchStart", [held, (tx, ty, 2)])
    wait_frames(browser, 2)
    # Two and a half seconds of game time, however slowly the machine draws them.
    first = browser.evaluate('Module.roamerQuery("frame_times")')["steps"]
    deadline = time.time() + TIMEOUT
    fastest = 0
    while browser.evaluate('Module.roamerQuery("frame_times")')["steps"] < first + 150:
        expect(time.time() < deadline, "the game stopped stepping")
        fastest = max(fastest, car(browser)["speed"])
        browser.pump(0.2)
    end_pose = car(browser)
    browser.screenshot(os.path.join(out, "web-test-drive-touch.png"))
    browser.touch("touchEnd", [])
    browser.pump(0.2)

    moved = math.dist((start_pose["x"], start_pose["z"]), (end_pose["x"], end_pose["z"]))
    turned = (end_pose["heading"] - start_pose["heading"] + 180) % 360 - 180
    print(f"two fingers: the car moved {moved:.1f} m and turned {turned:.1f} degrees "
          f"(at most {fastest:.0f} km/h, {end_pose['speed']:.0f} km/h at the end)")
    expect(moved > 3, f"the car did not move under the throttle finger ({moved:.2f} m)")
    # The wheel turned left turns the car left: a heading that falls (anticlockwise seen from above).
    expect(turned < -5, f"the car did not turn left under the wheel finger ({turned:.1f} degrees)")


# A phone held sideways: 844 x 390 CSS pixels at three device pixels each, touch only.
PHONE = (844, 390)


def as_phone(browser, width, height):
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True,
                  "screenOrientation": {"type": "landscapePrimary" if width > height else "portraitPrimary",
                                        "angle": 90 if width > height else 0}})


def tap(browser, x, y, finger=1):
    browser.touch("touchStart", [(x, y, finger)])
    wait_frames(browser, 2)
    browser.touch("touchEnd", [])
    wait_frames(browser, 2)


def tap_control(browser, path):
    tap(browser, *centre(control(browser, path)))


def expect_fits(browser, where, width, height):
    """Every control and text laid out on screen lies inside the canvas: nothing cut off at an edge."""
    deadline = time.time() + TIMEOUT
    while browser.evaluate("[canvas.width, canvas.height].join('x')") != f"{width}x{height}":
        expect(time.time() < deadline, f"{where}: the canvas is not the page's size: " +
               browser.evaluate("[canvas.width, canvas.height].join('x')"))
        browser.pump(0.2)
    wait_frames(browser, 2)
    laid = [c for c in controls(browser) if c["kind"] != "other"]
    expect(laid, f"{where}: nothing on screen")
    outside = [f'{c["path"]} at {c["x"]:.0f},{c["y"]:.0f} {c["w"]:.0f}x{c["h"]:.0f}' for c in laid
               if c["x"] < -1 or c["y"] < -1 or c["x"] + c["w"] > width + 1 or c["y"] + c["h"] > height + 1]
    expect(not outside, f"{where}: cut off at the {width}x{height} screen's edge: " + "; ".join(outside))
    # The page's own corner button sits over the canvas: it must not cover a control.
    button = browser.evaluate("(() => { const b = document.getElementById('fullscreen');"
                              " if (getComputedStyle(b).display === 'none') return null;"
                              " const r = b.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()")
    if button:
        covered = [c["path"] for c in laid if c["kind"] in ("button", "slider", "dropdown")
                   and c["x"] < button[2] and c["x"] + c["w"] > button[0]
                   and c["y"] < button[3] and c["y"] + c["h"] > button[1]]
        expect(not covered, f"{where}: the full-screen button covers {covered}")
    return laid


def turn_note_shown(browser):
    return browser.evaluate("getComputedStyle(document.getElementById('turn')).display !== 'none'")


def test_phone(browser, url, out):
    width, height = PHONE
    as_phone(browser, width, height)
    open_game(browser, url)
    expect(not turn_note_shown(browser), "sideways, the page still asks to turn the phone")
    expect_fits(browser, "the main menu", width, height)
    browser.screenshot(os.path.join(out, "web-phone-menu.png"))

    # Taps land where the game laid its controls out: the free European map, the garage on the
    # way, a car chosen, the drive.
    tap_control(browser, "MainMenuCanvas/Maps/Europe/BuyButton")
    start = len(browser.console)
    tap_control(browser, "MainMenuCanvas/Maps/Europe/DriveButton")
    browser.wait_for_console("roamer: scene 1 loaded (Garage)", TIMEOUT, start)
    control(browser, "GarageCanvas/Browse/Choose")
    browser.pump(1)
    browser.screenshot(os.path.join(out, "web-phone-garage.png"))
    expect_fits(browser, "the garage", width, height)
    tap_control(browser, "GarageCanvas/Browse/Choose")
    start = len(browser.console)
    tap_control(browser, "GarageCanvas/Chosen/Drive")
    browser.wait_for_console("roamer: scene 6 loaded (EuropeMap)", TIMEOUT, start)
    control(browser, "CasyCanvas/ThrottleButton")
    browser.pump(2)  # settled on its wheels
    browser.screenshot(os.path.join(out, "web-phone-europe.png"))
    expect_fits(browser, "the driving screen", width, height)

    # The throttle held under a finger drives the car.
    start_pose = car(browser)
    tx, ty = centre(control(browser, "CasyCanvas/ThrottleButton"))
    browser.touch("touchStart", [(tx, ty, 1)])
    first = browser.evaluate('Module.roamerQuery("frame_times")')["steps"]
    deadline = time.time() + TIMEOUT
    while browser.evaluate('Module.roamerQuery("frame_times")')["steps"] < first + 90:
        expect(time.time() < deadline, "the game stopped stepping")
        browser.pump(0.2)
    browser.touch("touchEnd", [])
    end_pose = car(browser)
    moved = math.dist((start_pose["x"], start_pose["z"]), (end_pose["x"], end_pose["z"]))
    expect(moved > 1, f"the throttle under a finger did not move the car ({moved:.2f} m)")

    # Upright, the page asks to turn the phone; turned back, the game is there as it was.
    as_phone(browser, height, width)
    browser.pump(0.5)
    expect(turn_note_shown(browser), "upright, the page does not ask to turn the phone")
    browser.screenshot(os.path.join(out, "web-phone-upright.png"))
    as_phone(browser, width, height)
    browser.pump(0.5)
    expect(not turn_note_shown(browser), "turned back, the page still asks to turn the phone")
    expect_fits(browser, "the driving screen, turned back", width, height)


def main():
    build, out, which = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    server, url = serve(build)
    # The maps' figure is taken as a phone would see them: touch emulated, as for the fingers.
    browser = cdp.Browser(touch=(which in ("europe", "touch", "phone")))
    try:
        {"menu": test_menu, "saves": test_saves, "europe": test_europe, "touch": test_touch,
         "phone": test_phone}[which](browser, url, out)
        errors = [line for line in browser.console if line.startswith("uncaught")]
        expect(not errors, "the page threw: " + "\n".join(errors))
    except BaseException:
        print("the page's last lines:\n" + "\n".join(browser.console[-30:]), file=sys.stderr)
        raise
    finally:
        browser.close()
        server.shutdown()
    print(f"{which}: passed")


if __name__ == "__main__":
    main()
