#!/usr/bin/env python3
"""Writes the garage's content: the car catalogue, the tuning catalogue, the
tuning shop entry and the two scenes that show them (1 garage, 5 car dealer).

    python3 tools/garage/make_garage.py [ASSETS_DIR]

Every car is a prefab instance of CatalogueCar (itself derived here from the
drivable PlayerCar), or of CatalogueTaxi (CatalogueCar with a taxi's roof sign,
rear seat, fare meter and fare control), with its own figures, paint and body
proportions, so a change to the common car is made once. Run it again after
editing the tables below; the output is committed.
"""

import copy
import json
import math
import pathlib
import re
import struct
import sys

ASSETS = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "assets"

# ---------------------------------------------------------------- the cars

# Packs: the dealer's chooser offers them as entries 0 (real), 1 (taxi), 2 (SUV).
# torque in N m at the peak of the curve, mass in kg, maxSpeed in km/h; the
# three screen figures run from 0 to 100.
CARS = [
    # id, pack, make and model, detail, drive, price, locked, rank, gearbox, engine,
    # accel, handling, braking, torque, rpm, gears, final drive, top speed, mass, style, paint, diesel, taxi
    dict(id=3, pack="Real", name="Vento Brisa 1.2", detail="A small city car, light on fuel and on the wallet",
         drive="FWD", price=3500, locked=False, rank=1, gearbox="5-speed manual", engine="1.2 petrol, 75 hp",
         accel=28, handling=48, braking=40, torque=150, rpm=6200, gears=[3.6, 2.1, 1.4, 1.05, 0.84], final=4.1,
         top=165, mass=1050, style="city", paint=[0.2, 0.62, 0.6]),
    dict(id=16, pack="Real", name="Roamer Hatch 1.4", detail="Five-door hatchback, plain and easy to live with",
         drive="FWD", price=5000, locked=False, rank=1, gearbox="5-speed manual", engine="1.4 petrol",
         accel=38, handling=52, braking=46, torque=185, rpm=6500, gears=[3.45, 2.05, 1.4, 1.08, 0.86], final=3.9,
         top=180, mass=1300, style="hatch", paint=[0.12, 0.36, 0.62]),
    dict(id=8, pack="Real", name="Calder Touring 2.0 Diesel", detail="Estate with a long-legged diesel and a big boot",
         drive="FWD", price=9000, locked=False, rank=2, gearbox="6-speed manual", engine="2.0 diesel, 150 hp",
         accel=46, handling=50, braking=55, torque=320, rpm=4800, gears=[3.5, 1.95, 1.25, 0.92, 0.74, 0.62],
         final=3.6, top=205, mass=1480, style="estate", paint=[0.34, 0.36, 0.38], diesel=True),
    dict(id=12, pack="Real", name="Sable Executive 2.5", detail="A quiet rear-drive saloon for long motorway days",
         drive="RWD", price=16000, locked=False, rank=3, gearbox="6-speed automatic", engine="2.5 straight-six",
         accel=60, handling=62, braking=64, torque=340, rpm=6600, gears=[4.1, 2.3, 1.5, 1.15, 0.9, 0.74],
         final=3.4, top=230, mass=1600, style="saloon", paint=[0.08, 0.08, 0.1]),
    dict(id=14, pack="Real", name="Kestrel R 2.0 Turbo", detail="Four-wheel-drive hot hatch with a rally pedigree",
         drive="AWD", price=21000, locked=True, rank=4, gearbox="6-speed close-ratio", engine="2.0 turbo, 280 hp",
         accel=78, handling=80, braking=74, torque=380, rpm=7000, gears=[3.3, 2.1, 1.55, 1.2, 0.97, 0.8],
         final=3.9, top=245, mass=1380, style="hatch", paint=[0.78, 0.1, 0.1]),
    dict(id=11, pack="Real", name="Marlowe GT 3.0", detail="A long-bonnet coupe, the fastest car on the lot",
         drive="RWD", price=28000, locked=True, rank=5, gearbox="7-speed dual-clutch", engine="3.0 twin-turbo V6",
         accel=90, handling=84, braking=86, torque=460, rpm=7400, gears=[3.2, 2.2, 1.6, 1.25, 1.0, 0.82, 0.68],
         final=3.5, top=270, mass=1420, style="coupe", paint=[0.92, 0.46, 0.08]),
    # The taxi pack: model 5 is one of a new player's two first cars.
    dict(id=5, pack="Taxi", name="Metro Cab 1.6", detail="The city's everyday taxi: cheap to run, easy to park",
         drive="FWD", price=4000, locked=False, rank=1, gearbox="5-speed manual", engine="1.6 petrol",
         accel=34, handling=46, braking=44, torque=200, rpm=6200, gears=[3.5, 2.0, 1.35, 1.03, 0.82], final=4.0,
         top=175, mass=1250, style="saloon", paint=[0.96, 0.78, 0.1], taxi=True),
    dict(id=6, pack="Taxi", name="Harbour Cab 2.0 Diesel", detail="Estate taxi with room for the luggage",
         drive="FWD", price=7500, locked=False, rank=2, gearbox="6-speed manual", engine="2.0 diesel, 136 hp",
         accel=40, handling=44, braking=50, torque=300, rpm=4700, gears=[3.6, 2.0, 1.3, 0.95, 0.76, 0.64],
         final=3.7, top=190, mass=1450, style="estate", paint=[0.96, 0.78, 0.1], diesel=True, taxi=True,
         booster=1.1),
    dict(id=9, pack="Taxi", name="Porter Van 2.2 Diesel", detail="A people carrier that takes the whole family",
         drive="FWD", price=9500, locked=True, rank=2, gearbox="6-speed manual", engine="2.2 diesel, 140 hp",
         accel=26, handling=32, braking=42, torque=330, rpm=4400, gears=[3.9, 2.1, 1.35, 0.98, 0.78, 0.65],
         final=3.9, top=160, mass=2100, style="van", paint=[0.96, 0.78, 0.1], diesel=True, taxi=True,
         booster=1.2),
    dict(id=7, pack="Taxi", name="Crown Liner 2.4", detail="Executive cab: the fares pay better in comfort",
         drive="RWD", price=12500, locked=True, rank=3, gearbox="6-speed automatic", engine="2.4 petrol, 190 hp",
         accel=48, handling=52, braking=56, torque=290, rpm=6300, gears=[4.0, 2.3, 1.5, 1.14, 0.88, 0.72],
         final=3.5, top=205, mass=1650, style="saloon", paint=[0.1, 0.1, 0.12], taxi=True, booster=1.3),
    # The SUV pack.
    dict(id=20, pack="Suv", name="Ridgeback 2.0", detail="A compact SUV for town and the odd gravel road",
         drive="AWD", price=11000, locked=False, rank=2, gearbox="6-speed manual", engine="2.0 petrol, 160 hp",
         accel=42, handling=46, braking=50, torque=280, rpm=6300, gears=[3.7, 2.1, 1.4, 1.05, 0.84, 0.7],
         final=4.0, top=190, mass=1650, style="suv", paint=[0.2, 0.42, 0.28]),
    dict(id=22, pack="Suv", name="Summit Trail 2.4", detail="Short overhangs and a low first gear for the hills",
         drive="AWD", price=17500, locked=True, rank=3, gearbox="5-speed manual, low range", engine="2.4 petrol",
         accel=40, handling=40, braking=48, torque=360, rpm=5800, gears=[4.3, 2.4, 1.5, 1.0, 0.8], final=4.3,
         top=175, mass=1950, style="offroad", paint=[0.62, 0.54, 0.4]),
    dict(id=21, pack="Suv", name="Tundra Ranger 3.0 Diesel", detail="Seven seats, a tow bar and a great deal of torque",
         drive="AWD", price=24000, locked=True, rank=4, gearbox="8-speed automatic", engine="3.0 V6 diesel, 260 hp",
         accel=58, handling=48, braking=58, torque=560, rpm=4600, gears=[4.7, 3.1, 2.1, 1.67, 1.29, 1.0, 0.84, 0.67],
         final=3.2, top=210, mass=2250, style="suv", paint=[0.9, 0.9, 0.88], diesel=True),
]

# Body proportions: a scale (of a 1.61 m roof, and the sign's and pointer's
# places along the car) and a lift for the body, and the car's collider; the
# body generator fits each car's body to them. The torque curves below say
# where its torque peaks (a fraction of maxEngineRPM) with the curve's shape:
# diesels pull early and fade, sports engines rev out.
STYLES = {
    "city": dict(scale=[0.94, 0.96, 0.88], lift=0.0, box=[1.62, 0.9, 3.6]),
    "hatch": dict(scale=[1.0, 1.0, 1.0], lift=0.0, box=[1.72, 0.9, 4.1]),
    "estate": dict(scale=[1.03, 1.02, 1.12], lift=0.0, box=[1.76, 0.92, 4.6]),
    "saloon": dict(scale=[1.04, 0.96, 1.14], lift=0.0, box=[1.78, 0.86, 4.7]),
    "coupe": dict(scale=[1.06, 0.86, 1.08], lift=-0.04, box=[1.82, 0.78, 4.45]),
    "van": dict(scale=[1.08, 1.3, 1.14], lift=0.08, box=[1.85, 1.2, 4.7]),
    "suv": dict(scale=[1.08, 1.2, 1.1], lift=0.14, box=[1.85, 1.1, 4.55]),
    "offroad": dict(scale=[1.06, 1.22, 0.98], lift=0.2, box=[1.82, 1.12, 4.05]),
}
PETROL_CURVE = [[0.0, 0.55], [0.15, 0.7], [0.6, 1.0], [0.85, 0.92], [1.0, 0.75]]
DIESEL_CURVE = [[0.0, 0.6], [0.15, 0.85], [0.4, 1.0], [0.75, 0.85], [1.0, 0.6]]
SPORT_CURVE = [[0.0, 0.45], [0.2, 0.65], [0.55, 0.92], [0.8, 1.0], [1.0, 0.88]]

# The pools of the low and high beam on the road: across and along (metres),
# starting `gap` ahead of the headlamps; over the asphalt by enough that a
# car pitched nose down on its springs keeps the far end above the road.
BEAM_POOL_TOP = 0.1
BEAM_POOLS = {
    "LowBeamPool": dict(scale=[6.0, 1, 22.0], gap=0.3, color=[1.0, 0.96, 0.86, 0.85], emission=0.9),
    "HighBeamPool": dict(scale=[8.0, 1, 40.0], gap=1.0, color=[0.94, 0.97, 1.0, 0.7], emission=0.8),
}

# Each car's body is a mesh of its own (tools/cars/make_cars.py writes them,
# fitted to the boxes above); its "Paint" material takes the car's colour.
MESHES = pathlib.Path("cars")

FUEL_TANK = 100  # what every player car's tank holds, in the profile's fuel units

# ---------------------------------------------------------- tuning options

# Subcategories only matter for engine parts: an engine part replaces the
# first installed option of its own subcategory, whatever that option's
# category. So remaps and transmission parts carry Suspension, the one
# subcategory no engine part uses, and no engine part ever knocks them out;
# drivetrain parts are the suspensions, whose spring values the car takes.
OPTIONS = [
    # id, name, category, subcategory, power, weight off, weight on, heat factor, price, extra
    dict(id=1, name="Stage 1 ECU map", cat="ChipTuning", sub="Suspension", power=25, heat=1.05, price=1500),
    dict(id=2, name="Stage 2 ECU map", cat="ChipTuning", sub="Suspension", power=45, heat=1.1, price=3200),
    dict(id=3, name="Aggressive track map", cat="ChipTuning", sub="Suspension", power=30, heat=1.25, price=5000,
         aggressive=True, mult=2),
    dict(id=10, name="Sport air filter", cat="Engine", sub="AirFilter", power=8, heat=1.0, price=400),
    dict(id=11, name="High-flow injectors", cat="Engine", sub="Injectors", power=20, heat=1.05, price=1800),
    dict(id=12, name="Small turbo kit", cat="Engine", sub="Turbo", power=40, gain=18, heat=1.15, price=4500),
    dict(id=13, name="Big turbo kit", cat="Engine", sub="Turbo", power=70, gain=25, heat=1.3, price=7800),
    dict(id=14, name="Front-mount intercooler", cat="Engine", sub="Intercooler", power=12, gain=6, heat=0.92,
         price=1400),
    dict(id=15, name="Alloy radiator", cat="Engine", sub="Radiator", cut=3, heat=0.85, price=900),
    dict(id=16, name="Forged pistons and rods", cat="Engine", sub="ForgedInternals", power=15, cut=4, heat=0.95,
         price=3600),
    dict(id=17, name="Sport exhaust", cat="Engine", sub="Exhaust", power=10, cut=6, heat=1.0, price=1200,
         exhaust=dict(radius=0.05, color=[0.7, 0.7, 0.72])),
    dict(id=18, name="Straight-pipe exhaust", cat="Engine", sub="Exhaust", power=16, cut=9, heat=1.0, price=2100,
         exhaust=dict(radius=0.065, color=[0.35, 0.33, 0.3])),
    dict(id=20, name="Lightweight flywheel", cat="Transmission", sub="Suspension", power=5, cut=7, heat=1.0,
         price=700),
    dict(id=21, name="Close-ratio gear set", cat="Transmission", sub="Suspension", power=10, heat=1.0, price=2600),
    dict(id=22, name="Sport clutch", cat="Transmission", sub="Suspension", power=6, cut=2, heat=1.0, price=1100),
    # Stock: travel 0.3, application point 0.1, spring 35000, damper 4500, target 0.5.
    dict(id=30, name="Sport springs and dampers", cat="Drivetrain", sub="Suspension", cut=2, heat=1.0, price=1600,
         susp=dict(dist=0.24, force=0.08, spring=42000, damping=5200, target=0.5)),
    dict(id=31, name="Adjustable coilovers", cat="Drivetrain", sub="Suspension", cut=5, heat=1.0, price=3400,
         susp=dict(dist=0.2, force=0.06, spring=50000, damping=6000, target=0.45)),
    dict(id=32, name="Raised off-road suspension", cat="Drivetrain", sub="Suspension", gain=12, heat=1.0, price=2800,
         susp=dict(dist=0.38, force=0.14, spring=33000, damping=4300, target=0.55)),
]
# The shop's tabs: a name, a caption and the options it lists.
SHOP_TABS = [("ChipTuning", "Chip tuning", lambda o: o["cat"] == "ChipTuning"),
             ("Intake", "Intake", lambda o: o["sub"] in ("AirFilter", "Injectors", "Turbo", "Intercooler")),
             ("Engine", "Engine", lambda o: o["cat"] == "Engine" and o["sub"] in (
                 "Radiator", "ForgedInternals", "Exhaust")),
             ("Transmission", "Transmission", lambda o: o["cat"] == "Transmission"),
             ("Drivetrain", "Suspension", lambda o: o["cat"] == "Drivetrain")]

# ------------------------------------------------------------ JSON helpers


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), **header):
    o = {"name": name}
    o.update(header)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def action(target, component, method, mode="Void", arg=None):
    a = {"target": target, "component": component, "method": method, "mode": mode}
    key = {"Int": "intArgument", "Float": "floatArgument", "Bool": "boolArgument", "String": "stringArgument"}
    if mode in key:
        a[key[mode]] = arg
    return a


def rect(anchor, pos, size, pivot=None, anchor_max=None):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
                pivot=list(pivot or anchor), anchoredPosition=list(pos), sizeDelta=list(size))


FILL = comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
WHITE = [1, 1, 1, 1]
GOLD = [1, 0.85, 0.3, 1]
PANEL = [0.08, 0.1, 0.16, 0.88]


def text(value, size, align="MiddleCenter", color=WHITE):
    return comp("Text", text=value, fontSize=size, alignment=align, color=color)


def label(name, value, anchor, pos, size, font=30, align="MiddleLeft", color=WHITE, **header):
    return obj(name, [rect(anchor, pos, size), text(value, font, align, color)], **header)


def button(name, caption, anchor, pos, size, actions, color=(0.2, 0.55, 0.9, 1), font=32, **header):
    return obj(name, [rect(anchor, pos, size), comp("Image", color=list(color)), comp("Button", onClick={"actions": actions})],
               [obj("Label", [FILL, text(caption, font)])], **header)


def write(relative, document):
    path = ASSETS / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    # Named in the file, so nobody edits it by hand.
    document = {"generatedBy": "tools/garage/make_garage.py"} | document
    out = json.dumps(document, indent=2, ensure_ascii=False)
    # Short lists of numbers on one line, as hand-written files have them.
    out = re.sub(r"\[\s+([-0-9.e,\s]+?)\s+\]", lambda m: "[" + re.sub(r"\s+", " ", m.group(1)) + "]", out)
    path.write_text(out + "\n")


def round3(v):
    return [round(x, 3) for x in v]


# ------------------------------------------------------------ the car prefabs


def child(parent, name):
    return next(c for c in parent["children"] if c["name"] == name)


def derived(prefab, root):
    """A prefab's document under another root name: its paths follow the name."""
    return json.loads(json.dumps(prefab).replace(f'"{prefab["name"]}/', f'"{root}/')) | {"name": root}


def catalogue_car():
    """PlayerCar with what a catalogue car needs besides: wheel looks whose
    first child is the car's own wheel, exhaust outlets and the tuning manager.

    The wheel looks stand in the car's own space, apart from the wheels' physics,
    so that a right-hand look sits at positive x, where the wheel changer
    mirrors what it fits: a look under its wheel would sit at x = 0 on both
    sides. The vehicle puts each look on its wheel's pose every frame."""
    car = derived(json.loads((ASSETS / "prefabs" / "PlayerCar.json").read_text()), "CatalogueCar")
    # One mesh in place of the player car's boxes; each model names its own.
    body = child(car, "Body")
    body.pop("children", None)
    body["components"] = [comp("MeshRenderer", meshFile=str(MESHES / "Car16.glb"), color=[0.12, 0.36, 0.62, 1])]
    looks = []
    for wheel in child(car, "Wheels")["children"]:
        model = child(wheel, "Model")
        wheel["children"].remove(model)
        if not wheel["children"]:
            del wheel["children"]
        own = model.pop("components")
        # The car's own wheels: a tyre on a silver rim (the rim takes the colour).
        own[0]["fields"].update(meshFile=str(MESHES / "Wheel.glb"), color=[0.68, 0.69, 0.72, 1])
        look = obj(wheel["name"], children=[obj("Own", own)], position=wheel["position"])
        if "scale" in model:
            look["scale"] = model["scale"]
        looks.append(look)
    car["children"].append(obj("WheelLooks", children=looks))
    controller = next(c for c in car["components"] if c["type"] == "VehicleController")
    for w in controller["fields"]["wheels"]:
        w["model"] = w["model"].replace("CatalogueCar/Wheels/", "CatalogueCar/WheelLooks/").removesuffix("/Model")
    # The headlights' throw on the road ahead, a see-through glowing plane
    # each: the renderer's few lamps per mesh leave a night road looking
    # unlit without it. They switch with their beams as the beams' other lights do.
    lights = child(car, "Lights")
    detail = next(c for c in car["components"] if c["type"] == "CarDetailController")
    for beam, group in (("LowBeamPool", "luminiAnexeFazaScurta"), ("HighBeamPool", "luminiAnexeFazaLunga")):
        lights["children"].append(obj(beam, [comp(
            "MeshRenderer", mesh="Plane", color=BEAM_POOLS[beam]["color"], texture="beam_pool.png",
            textureMetres=0, emission=BEAM_POOLS[beam]["emission"])], active=False,
            position=[0, BEAM_POOL_TOP, 0], scale=BEAM_POOLS[beam]["scale"]))
        detail["fields"][group].append(f"CatalogueCar/Lights/{beam}")
    car["children"].append(obj("Exhausts", children=[
        obj("ExhaustLeft", position=[-0.45, 0.36, -2.08]), obj("ExhaustRight", position=[0.45, 0.36, -2.08])]))
    car["components"].append(comp("TuningOptionCarManagerController", optiuniDeTuning=[], exhaustPositions=[
        "CatalogueCar/Exhausts/ExhaustLeft", "CatalogueCar/Exhausts/ExhaustRight"]))
    return car


def taxi_sign():
    lamp = lambda part, color, active: obj(part, [comp("MeshRenderer", mesh="Box", color=color, emission=1.0)],
                                          active=active, position=[0, 0.1, 0], scale=[0.5, 0.16, 0.22])
    return obj("TaxiSign", position=[0, 1.62, -0.45], children=[
        obj("Base", [comp("MeshRenderer", mesh="Box", color=[0.1, 0.1, 0.1, 1])], scale=[0.54, 0.04, 0.26]),
        lamp("Free", [0.3, 0.9, 0.35, 1], True), lamp("Taken", [0.95, 0.3, 0.2, 1], False)])


# The dashboard canvas is laid out for 1920x1080 and stands at the bottom
# centre, 860 wide. The meter sits left of it, above the steering controls;
# the fare control right of it, above the handbrake: clear of the start
# modal in the middle of the screen, which is open while the control shows.
def taxi_meter():
    return obj("TaxiMeter", [rect((0, 0), (-14, 200), (210, 86), pivot=(1, 0)),
                             comp("Image", color=[0.05, 0.06, 0.08, 0.85], raycastTarget=False)], [
        label("Caption", "FARE", (0.5, 1), (0, -4), (190, 26), 20, "MiddleCenter", [0.85, 0.87, 0.9, 1]),
        label("Reading", "0.00$", (0.5, 0), (0, 6), (190, 50), 40, "MiddleCenter", GOLD)])


def taxi_fare_control(root):
    # Shown while a client can be taken. It starts the fare exactly as the
    # client's start modal does: through the start modal's own operation,
    # which finds the driving HUD by its tag (a car's data cannot name an
    # object of the map it will be driven in).
    path = f"{root}/Cockpit/Dashboard/TaxiStart"
    control = button("TaxiStart", "Take fare", (1, 0), (164, 160), (150, 110),
                     [action(path, "TaxiStartModalController", "StartTaxiMission")], (0.2, 0.62, 0.32, 1), 28,
                     active=False)
    control["components"].append(comp("TaxiStartModalController"))
    return control


def catalogue_taxi():
    """CatalogueCar with what a taxi adds: the roof sign, the rear seat its
    client sits in, and on the dashboard the fare meter and the fare control."""
    root = "CatalogueTaxi"
    car = derived(catalogue_car(), root)
    car["children"].append(taxi_sign())
    cockpit = child(car, "Cockpit")
    # Behind the front passenger, where a fare's figure is seated.
    cockpit["children"].append(obj("RearSeat", position=[0.38, 0.55, -1.0]))
    child(cockpit, "Dashboard")["children"] += [taxi_meter(), taxi_fare_control(root)]
    detail = next(c for c in car["components"] if c["type"] == "CarDetailController")
    detail["fields"].update(
        isTaxiCar=True, taxiFree=[f"{root}/TaxiSign/Free"], taxiTaken=[f"{root}/TaxiSign/Taken"],
        StartTaxiObjs=[f"{root}/Cockpit/Dashboard/TaxiStart"], taxiCeas=f"{root}/Cockpit/Dashboard/TaxiMeter",
        incomeCeasTaxi=f"{root}/Cockpit/Dashboard/TaxiMeter/Reading", pozitieClientTaxi=f"{root}/Cockpit/RearSeat")
    return car


def body_box(style):
    """The car's collider: its centre and size, its floor lifted with the body."""
    return [0, round(0.8 + style["lift"] + (style["box"][1] - 0.9) / 2, 3), 0], style["box"]


def suspension_distance(style):
    """Taller springs under a raised body, so the wheels still reach the ground."""
    return round(0.3 + style["lift"], 3)


def mesh_anchors(name):
    """The named empty nodes of a car's mesh file: where its lamps, plates,
    roof and exhausts are, as the body generator placed them."""
    path = ASSETS / "meshes" / MESHES / f"{name}.glb"
    if not path.exists():
        sys.exit(f"{path} is missing: run tools/cars/make_cars.py first")
    data = path.read_bytes()
    length, kind = struct.unpack_from("<II", data, 12)
    if data[:4] != b"glTF" or kind != 0x4E4F534A:
        sys.exit(f"{path} is not a glTF binary")
    nodes = json.loads(data[20:20 + length])["nodes"]
    # glTF's +X is the model's left, the car's is its right.
    anchors = {n["name"]: [-n["translation"][0]] + n["translation"][1:] for n in nodes
               if "translation" in n and "mesh" not in n}
    sizes = {n["name"]: n["scale"] for n in nodes if "scale" in n and "mesh" not in n}
    return anchors, sizes


def moved(anchor, dx=0.0, dy=0.0, dz=0.0):
    return [round(anchor[0] + dx, 3), round(anchor[1] + dy, 3), round(anchor[2] + dz, 3)]


def beam_pool_place(a, beam):
    pool = BEAM_POOLS[beam]
    return [0, BEAM_POOL_TOP, round(a["HeadLampLeft"][2] + pool["gap"] + pool["scale"][2] / 2, 3)]


def lamp_places(a, sizes):
    """The car's lamp lights, lenses and plates on its body's lamps and plate
    places: the body is not scaled, so they stand where the mesh says."""
    head_y = a["HeadLampLeft"][1]
    places = {
        "Lights/LowBeamLeft": moved(a["HeadLampLeft"]), "Lights/LowBeamRight": moved(a["HeadLampRight"]),
        "Lights/HighBeamLeft": moved(a["HighBeamLeft"], dz=0.004), "Lights/HighBeamRight": moved(a["HighBeamRight"], dz=0.004),
        "Lights/HighBeamReach": [0, round(head_y + 0.14, 3), round(a["HeadLampLeft"][2] + 0.08, 3)],
        "Lights/TailLightLeft": moved(a["TailLampLeft"]), "Lights/TailLightRight": moved(a["TailLampRight"]),
        # The reversing lamps sit just under the tail lamps, in the same cluster.
        "Lights/ReverseLampLeft": moved(a["TailLampLeft"], dy=-0.05, dz=-0.002),
        "Lights/ReverseLampRight": moved(a["TailLampRight"], dy=-0.05, dz=-0.002),
        # An indicator's lens stands 0.035 behind its light, towards the body.
        "Lights/IndicatorFrontLeft": moved(a["IndicatorFrontLeft"], dz=0.035),
        "Lights/IndicatorFrontRight": moved(a["IndicatorFrontRight"], dz=0.035),
        "Lights/IndicatorRearLeft": moved(a["IndicatorRearLeft"], dz=-0.035),
        "Lights/IndicatorRearRight": moved(a["IndicatorRearRight"], dz=-0.035),
        "Lights/LowBeamPool": beam_pool_place(a, "LowBeamPool"),
        "Lights/HighBeamPool": beam_pool_place(a, "HighBeamPool"),
        "Lights/PlateLamp": moved(a["RearPlate"], dy=0.08, dz=-0.02),
        "Lights/PlateGroundLight": moved(a["RearPlate"], dy=-0.26, dz=-0.14),
        "Plates/FrontPlate": moved(a["FrontPlate"]), "Plates/RearPlate": moved(a["RearPlate"]),
        "Exhausts/ExhaustLeft": moved(a["ExhaustLeft"]), "Exhausts/ExhaustRight": moved(a["ExhaustRight"]),
    }
    overrides = [{"path": path, "position": position} for path, position in places.items()]
    # The indicators' lenses, always in sight, take the shape of the body's own indicators.
    for side in ("FrontLeft", "FrontRight", "RearLeft", "RearRight"):
        lens = [round(v * 0.92, 3) for v in sizes[f"Indicator{side}"][:2]] + [0.02]
        overrides.append({"path": f"Lights/Indicator{side}/Lens", "scale": lens})
    return overrides


def cylinders(engine):
    """The engine's cylinders as its description gives them: a six by name,
    a small petrol under 1.3 litres as a three, every other one a four."""
    if "six" in engine or "V6" in engine:
        return 6
    litres = float(engine.split()[0])
    return 3 if litres < 1.3 and "diesel" not in engine else 4


def car_prefab(car):
    name = "Car%02d" % car["id"]
    anchors, sizes = mesh_anchors(name)
    style = STYLES[car["style"]]
    diesel = car.get("diesel", False)
    sport = car["rank"] >= 4 and not diesel
    curve = DIESEL_CURVE if diesel else SPORT_CURVE if sport else PETROL_CURVE
    drive = car["drive"]
    wheels = []
    for side, front in (("FrontLeft", True), ("FrontRight", True), ("RearLeft", False), ("RearRight", False)):
        wheels.append({"collider": f"{name}/Wheels/{side}", "model": f"{name}/WheelLooks/{side}",
                       "steer": front, "drive": drive == "AWD" or (drive == "FWD") == front,
                       "handbrake": not front})
    paint = car["paint"] + [1]
    sz = style["scale"][2]
    roof, roof_z = anchors["RoofTop"][1], anchors["RoofTop"][2]
    overrides = [
        {"path": "", "component": "Rigidbody", "fields": {"mass": car["mass"]}},
        {"path": "", "component": "BoxCollider", "fields": {"center": body_box(style)[0], "size": body_box(style)[1]}},
        {"path": "", "component": "VehicleController", "fields": {
            "engineTorque": car["torque"], "maxEngineRPM": car["rpm"], "torqueCurve": curve,
            "gearRatios": car["gears"], "finalDriveRatio": car["final"], "maxSpeed": car["top"],
            "brakeTorque": round(1500 + car["braking"] * 25 + (car["mass"] - 1300) * 0.8),
            # Fuel is counted in hundredths of a tank: the profile gives the two first cars 100 and
            # a bought car 15, so every tank holds 100, or the gauge would read past full and the
            # fuel station's "full tank" would drain a new car.
            "fuelTankCapacity": FUEL_TANK,
            "wheels": wheels}},
        {"path": "", "component": "CarDetailController", "fields": {
            "Id": car["id"], "isTaxiCar": car.get("taxi", False), "Marca": car["name"], "Detaliu": car["detail"],
            "TipTractiune": drive, "Acceleration": car["accel"], "Handling": car["handling"],
            "Braking": car["braking"], "TaxiBoosterIncome": car.get("booster", 1), "Price": car["price"],
            "rank": car["rank"], "gearbox": car["gearbox"], "engine": car["engine"], "isLocked": car["locked"],
            "isDiesel": diesel, "withoutTurboBov": "turbo" not in car["engine"]}},
        {"path": "Body", "component": "MeshRenderer", "fields": {"meshFile": str(MESHES / f"{name}.glb"), "color": paint}},
        {"path": "", "component": "VehicleSound", "fields": {"cylinders": cylinders(car["engine"])}},
        # The pointer clears the roof, whatever the body's height, so the chase
        # camera sees it over the car.
        {"path": "DirectionPointer", "position": [0, round(roof + 0.34, 3), round(1.2 * sz, 3)]},
    ]
    overrides += lamp_places(anchors, sizes)
    if style["lift"]:
        for side in ("FrontLeft", "FrontRight", "RearLeft", "RearRight"):
            overrides.append({"path": f"Wheels/{side}", "component": "WheelCollider",
                              "fields": {"suspensionDistance": suspension_distance(style)}})
    if car.get("taxi"):
        overrides.append({"path": "TaxiSign", "position": [0, round(roof + 0.01, 3), round(roof_z, 3)]})
    entry = {"prefab": "CatalogueTaxi" if car.get("taxi") else "CatalogueCar", "name": name, "overrides": overrides}
    return name, entry


# -------------------------------------------------------- the tuning catalogue


def option_object(o):
    fields = {"id": o["id"], "denumire": o["name"], "powerGain": o.get("power", 0),
              "weightReduction": o.get("cut", 0), "weightGain": o.get("gain", 0),
              "powerMultiplication": o.get("mult", 1), "isAgressivRemap": o.get("aggressive", False),
              "engineHeatRate": o["heat"], "price": o["price"], "catTuningOption": o["cat"],
              "subcatTuningOption": o["sub"]}
    key = re.sub(r"[^A-Za-z0-9]", "", o["name"].title())
    children = []
    if "susp" in o:
        s = o["susp"]
        fields.update(suspensionDist=s["dist"], forceAppDistance=s["force"], spring=s["spring"],
                      damping=s["damping"], targetPos=s["target"])
    if "exhaust" in o:
        # Copied onto each exhaust outlet of the car: a tailpipe pointing back,
        # with the smoke that a diesel car drives from its throttle.
        e = o["exhaust"]
        fields["fumEvacuare"] = f"TuningCatalogue/{key}/Smoke"
        children = [
            obj("Pipe", [comp("MeshRenderer", mesh="Cylinder", color=e["color"] + [1])], rotation=[90, 0, 0],
                scale=[e["radius"] * 2, 0.12, e["radius"] * 2]),
            obj("Smoke", [comp("ParticleSystem", emissionRate=2, startLifetime=6, startSpeed=3, startSize=5)],
                position=[0, 0, -0.14], rotation=[0, 180, 0]),
        ]
    return key, obj(key, [comp("TuningOptionController", **fields)], children)


def tuning_catalogue():
    keys, children = [], []
    for o in OPTIONS:
        key, child = option_object(o)
        keys.append((o, key))
        children.append(child)
    return keys, obj("TuningCatalogue", children=children)


def shop_entry():
    """One shop entry: the option's figures, its price and buy control, or the installed mark."""
    root = "TuningShopEntry"
    line = lambda n, y, font=22, color=WHITE: label(n, "", (0, 1), (16, y), (340, 26), font, color=color)
    return obj(root, [rect((0, 1), (0, 0), (372, 200), pivot=(0, 1)), comp("Image", color=[0.14, 0.18, 0.28, 0.95]),
                      comp("TuningOptionHolderController", garageController=None, titluOptiune=f"{root}/Title",
                           powerGain=f"{root}/PowerGain", weightReduction=f"{root}/WeightReduction",
                           weightGain=f"{root}/WeightGain", engineHeatRate=f"{root}/EngineHeatRate",
                           price=f"{root}/Price", installed=f"{root}/Installed", buttonBuy=f"{root}/Buy")],
               [line("Title", -8, 26, GOLD), line("PowerGain", -36), line("WeightReduction", -60),
                line("WeightGain", -84), line("EngineHeatRate", -108),
                label("Price", "", (0, 0), (16, 10), (190, 50), 24, color=GOLD),
                label("Installed", "Installed", (1, 0), (-16, 10), (150, 50), 26, "MiddleCenter", [0.4, 0.9, 0.45, 1],
                      active=False),
                button("Buy", "Buy", (1, 0), (-16, 10), (150, 50),
                       [action(root, "TuningOptionHolderController", "InstallOption")], (0.2, 0.62, 0.32, 1), 28)],
               tag="TuningOptionHolder")


def not_enough_money_car():
    root = "NotEnoughMoneyCar"
    panel = [comp("Canvas", referenceResolution=[1920, 1080], sortingOrder=40),
             rect((0.5, 0.5), (0, 0), (760, 520)), comp("Image", color=[0.1, 0.12, 0.2, 0.98]),
             comp("NotEnoughMoneyCarController", adHalfPrice=f"{root}/HalfPriceOffer", halfPrice=f"{root}/HalfPriceOffer/HalfPrice")]
    return obj(root, panel, [
        label("Title", "Not enough credits", (0.5, 1), (0, -28), (700, 70), 46, "MiddleCenter"),
        label("Body", "Watch a video to buy this car for half its price, or top up your credits.", (0.5, 1),
              (0, -110), (680, 90), 28, "MiddleCenter"),
        obj("HalfPriceOffer", [rect((0.5, 0.5), (0, -20), (680, 90))], [
            label("HalfPrice", "", (0, 0.5), (0, 0), (220, 80), 40, "MiddleCenter", GOLD),
            button("Watch", "Watch video: half price", (1, 0.5), (0, 0), (440, 80),
                   [action(root, "NotEnoughMoneyCarController", "BuyOnAd")], (0.85, 0.5, 0.12, 1), 30)],
            active=False),
        button("ExtraCredits", "+2000 credits", (0, 0), (30, 30), (330, 86),
               [action(root, "NotEnoughMoneyCarController", "BuyMoreMoney")], (0.2, 0.62, 0.32, 1)),
        button("Close", "Close", (1, 0), (-30, 30), (330, 86),
               [action(root, "NotEnoughMoneyCarController", "Close")], (0.9, 0.3, 0.25, 1)),
    ])


def car_purchase_notice():
    """The notice of a bought car: the garage writes the car's name into its message."""
    root = "CarPurchaseNotice"
    return obj(root, [comp("Canvas", referenceResolution=[1920, 1080], sortingOrder=60),
                      rect((0.5, 0.5), (0, 0), (900, 420)), comp("Image", color=[0.08, 0.3, 0.14, 1]),
                      comp("SelfDestroyController", AutoDestory=True, waitTiming=3),
                      comp("CarPurchaseNoticeController", message=f"{root}/Body")], [
        label("Title", "Congratulations!", (0.5, 1), (0, -30), (820, 90), 52, "MiddleCenter"),
        label("Body", "", (0.5, 0.5), (0, 10), (820, 140), 34, "MiddleCenter"),
        button("Close", "OK", (0.5, 0), (0, 30), (320, 90), [action(root, "SelfDestroyController", "CloseModal")],
               (0.9, 0.3, 0.25, 1), 36),
    ])


# ------------------------------------------------------------------ the scenes


def look_rotation(frm, to):
    d = [t - f for f, t in zip(frm, to)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return [round(pitch, 2), round(yaw, 2), 0]


def room(is_garage):
    """The showroom round the car: floor, four walls, a ceiling with its lights.
    Only the floor is solid, as before; the rest is for the eye. The floor's
    tiles are a texture (tools/textures), tinted here."""
    def box(n, p, s, c, emission=0, texture=None, metres=1.0, collide=False):
        fields = {"mesh": "Box", "color": list(c)}
        if emission:
            fields["emission"] = emission
        if texture:
            fields |= {"texture": texture, "textureMetres": metres}
        components = ([comp("BoxCollider", size=[1, 1, 1])] if collide else []) + [comp("MeshRenderer", **fields)]
        return obj(n, components, position=round3(p), scale=round3(s))
    half, height = 12.0, 6.5
    if is_garage:  # a workshop: concrete, steel panels, a yellow safety line
        floor, wall, trim = (0.55, 0.56, 0.57, 1), (0.5, 0.53, 0.58, 1), (0.85, 0.68, 0.12, 1)
    else:  # a dealer's showroom: pale polished tiles, light panels, a blue band
        floor, wall, trim = (0.7, 0.71, 0.74, 1), (0.72, 0.74, 0.78, 1), (0.16, 0.36, 0.7, 1)
    parts = [
        box("Floor", [0, -0.5, 0], [40, 1, 40], floor, texture="showroom_floor.png", metres=6.0, collide=True),
        box("Turntable", [0, 0.005, 0], [6.5, 0.01, 6.5], (0.45, 0.46, 0.5, 1) if is_garage else (0.3, 0.31, 0.34, 1)),
        box("TurntableRim", [0, 0.004, 0], [6.9, 0.008, 6.9], trim),
        box("Ceiling", [0, height + 0.1, 0], [2 * half, 0.2, 2 * half], (0.8, 0.8, 0.78, 1)),
    ]
    walls = {"North": ([0, height / 2, -half], [2 * half, height, 0.4]),
             "South": ([0, height / 2, half], [2 * half, height, 0.4]),
             "West": ([-half, height / 2, 0], [0.4, height, 2 * half]),
             "East": ([half, height / 2, 0], [0.4, height, 2 * half])}
    for name, (position, size) in walls.items():
        parts.append(box(f"{name}Wall", position, size, wall))
        inward = [0 if size[k] > 1 else (-1 if position[k] > 0 else 1) for k in range(3)]
        face = [position[k] + inward[k] * 0.22 for k in range(3)]
        along = 0 if size[0] > 1 else 2
        # Panels: a dark seam every 3 m (thin boxes: the showroom's pixels are
        # its cost, and a texture on every wall pixel cost more), a skirting
        # board and a coloured band.
        for i in range(-3, 4):
            seam_at = list(face)
            seam_at[along] = 3.0 * i
            parts.append(box(f"{name}Seam{i + 3}", seam_at, [0.08, height, 0.08], (0.42, 0.44, 0.48, 1)))
        strip = [2 * half if along == 0 else 0.06, 0.3, 2 * half if along == 2 else 0.06]
        parts.append(box(f"{name}Skirting", [face[0], 0.15, face[2]], strip, (0.3, 0.32, 0.35, 1)))
        parts.append(box(f"{name}Band", [face[0], 3.2, face[2]], [strip[0], 0.35, strip[2]], trim))
    # Light panels in the ceiling, glowing by themselves.
    for i, (x, z) in enumerate([(x, z) for z in (-6, 0, 6) for x in (-6, 0, 6)]):
        parts.append(box(f"CeilingLight{i}", [x, height - 0.02, z], [3.0, 0.05, 0.8], (1, 0.98, 0.92, 1), 1.0))
    return obj("Showroom", children=parts)


def environment(is_garage):
    camera_views = []
    # Each view looks past the car's side, so the car stands left of the
    # screen's centre, clear of the detail panel on the right.
    for i, position in enumerate([[5.4, 2.3, 7.4], [7.8, 1.6, -2.0], [-6.0, 2.6, -6.8]]):
        yaw = math.atan2(-position[0], -position[2])
        aim = [2.8 * math.cos(yaw), 0.5, -2.8 * math.sin(yaw)]
        camera_views.append(obj(f"View{i}", [comp("Camera", fieldOfView=50, backgroundColor=[0.1, 0.11, 0.14, 1])],
                                active=i == 0, position=position, rotation=look_rotation(position, aim)))
    return [
        obj("Sun", [comp("Light", type="Directional", color=[1, 0.97, 0.92, 1], intensity=1.0)], rotation=[55, -30, 0]),
        room(is_garage),
        obj("SpawnPoint", position=[0, 0.05, 0], rotation=[0, 0, 0]),
        obj("CameraTargets", children=[obj("General", position=[0, 0, 0]), obj("Wheels", position=[-2.4, -0.9, -3.3])]),
        obj("CameraPivot", children=camera_views),
    ]


def garage_controller(is_garage, option_keys, cars):
    packs = {p: [f"Cars/Car{c['id']:02d}" for c in cars if c["pack"] == p] for p in ("Real", "Taxi", "Suv")}
    ui = CANVAS
    return obj("GarageController", [
        comp("GarageController", isGarage=is_garage, isTestVersion=False, GenericCarPack=[],
             RealCarPack=packs["Real"], TaxiCarPack=packs["Taxi"], SuvCarPack=packs["Suv"], OwnedCarPack=[],
             # The detail panel goes with browsing; a chosen car's shop takes its place.
             VehicleSelection=[f"{ui}/Browse", f"{ui}/Details"] if is_garage else [f"{ui}/Browse"], VehicleDeselection=[f"{ui}/Chosen"] if is_garage else [],
             detailPanelObject=f"{ui}/Details", TuningOptions=[f"TuningOptions/{k}" for _, k in option_keys],
             currentPrice=f"{ui}/Browse/Price", currentHalfPrice=f"{ui}/Browse/HalfPrice",
             dropDownCarPack=f"{ui}/Browse/PackChooser", cameraMovementSpeed=2,
             cameraPositionsInGarage=["CameraTargets/General", "CameraTargets/Wheels"],
             cameraPivotPosition="CameraPivot", spawnPosition="SpawnPoint", clickSound="click",
             CongratulationsModal="prefab:CarPurchaseNotice",
             hideIfGarage=[f"{ui}/Browse/HalfPrice", f"{ui}/Browse/TestDriveCost"],
             cameras=["CameraPivot/View0", "CameraPivot/View1", "CameraPivot/View2"],
             ElementeTuning=[f"{ui}/Chosen/Shop", f"{ui}/Chosen/WheelPanel"] if is_garage else [],
             **({"firstPointer": f"{ui}/ChoosePointer"} if is_garage else {})),
        comp("AudioSource", clip="click", playOnAwake=False),
    ], tag="GarageController")


G = "GarageController"
CANVAS = "GarageCanvas"  # the scene's canvas, which the scene being written names


def garage_call(method, mode="Void", arg=None):
    return action(G, G, method, mode, arg)


def scene_button(name, caption, anchor, pos, size, scene, click="PlayClickSound", color=(0.3, 0.34, 0.45, 1)):
    return button(name, caption, anchor, pos, size,
                  [garage_call(click), action(CANVAS, "MainMenuUIController", "LoadLevel", "Int", scene)], color)


def short_of_credits_button(path):
    # The panel closes by destroying itself, so each press opens a fresh copy
    # of its template and works out the half-price offer on it.
    b = button("ShortOfCredits", "Short of credits?", (0.5, 0), (0, 4), (472, 80),
               [action(path, "PanelOpener", "Open")], (0.3, 0.34, 0.45, 1), 28)
    b["components"].append(comp("PanelOpener", panelTemplate="prefab:NotEnoughMoneyCar", parent=CANVAS,
                                setUpComponent="NotEnoughMoneyCarController", setUpOperation="CalculateHalfPrice"))
    return b


def details_panel(is_garage):
    p = f"{CANVAS}/Details"
    slider = lambda n, caption, y: obj(n, [rect((0, 1), (24, y), (472, 60), pivot=(0, 1))], [
        label("Caption", caption, (0, 0.5), (0, 0), (170, 50), 26),
        obj("Bar", [rect((1, 0.5), (0, 0), (290, 28), pivot=(1, 0.5)),
                    comp("Slider", minValue=0, maxValue=100, value=0, interactable=False)])])
    children = [
        label("Title", "", (0, 1), (24, -16), (472, 60), 38, color=GOLD),
        label("Rank", "", (0, 1), (24, -82), (472, 40), 26),
        label("Gearbox", "", (0, 1), (24, -124), (472, 40), 26),
        label("Engine", "", (0, 1), (24, -166), (472, 40), 26),
        slider("Acceleration", "Acceleration", -214), slider("Handling", "Handling", -274),
        slider("Braking", "Braking", -334),
    ]
    for c in children[1:4]:
        c["children"] = [label("Caption", c["name"], (0, 0.5), (0, 0), (170, 40), 26, color=[0.7, 0.75, 0.85, 1])]
        c["components"][0]["fields"]["anchoredPosition"][0] = 24
    # The figures sit right of their captions.
    for c in children[1:4]:
        c["components"][1]["fields"]["alignment"] = "MiddleRight"
    fields = dict(titleLabel2=f"{p}/Title", rank=f"{p}/Rank", gearbox=f"{p}/Gearbox", engine=f"{p}/Engine",
                  accelerationSlider=f"{p}/Acceleration/Bar", handlingSlider=f"{p}/Handling/Bar",
                  brakingSlider=f"{p}/Braking/Bar", lockedObjects=[], unlockedObjects=[])
    height = 420
    if not is_garage:
        d = f"{p}/Deal"
        children.append(obj("Deal", [rect((0, 0), (24, 20), (472, 200), pivot=(0, 0))], [
            obj("Locked", [rect((0, 1), (0, 0), (472, 190), pivot=(0, 1))], [
                label("Badge", "Locked", (0.5, 1), (0, 0), (472, 60), 36, "MiddleCenter", [1, 0.45, 0.35, 1]),
                button("Unlock", "Unlock: watch a video", (0.5, 0), (0, 10), (472, 90),
                       [garage_call("adUnlockVehicle")], (0.85, 0.5, 0.12, 1))]),
            obj("Unlocked", [rect((0, 1), (0, 0), (472, 190), pivot=(0, 1))], [
                button("Buy", "Buy", (0, 1), (0, 0), (228, 86), [garage_call("BuyVehicle")], (0.2, 0.62, 0.32, 1), 36),
                button("BuyHalfPrice", "Half price (video)", (1, 1), (0, 0), (228, 86),
                       [garage_call("BuyVehicleAdAction")], (0.85, 0.5, 0.12, 1), 26),
                short_of_credits_button(f"{d}/Unlocked/ShortOfCredits")])]))
        fields["lockedObjects"] = [f"{d}/Locked"]
        fields["unlockedObjects"] = [f"{d}/Unlocked"]
        height = 640
    return obj("Details", [rect((1, 1), (-24, -110), (520, height), pivot=(1, 1)), comp("Image", color=PANEL),
                           comp("GarageCarDetailController", **fields)], children)


def browse_group(is_garage):
    # Leaving is offered while browsing only: a chosen car survives scene
    # changes, and only the maps and the test drive take it over.
    children = [
        scene_button("MainMenu", "Main menu", (0, 1), (24, -24), (240, 70), 0),
        obj("PackChooser", [rect((0, 1), (24, -110), (420, 64), pivot=(0, 1)),
                            comp("Dropdown", options=["Real cars", "Taxis", "SUVs", "My cars"], value=0,
                                 onValueChanged={"actions": [garage_call("CarPackChenged")]})]),
        button("Previous", "<", (0, 0.5), (24, 0), (110, 160), [garage_call("PreviousVehicle")], font=72),
        button("Next", ">", (1, 0.5), (-570, 0), (110, 160), [garage_call("NextVehicle")], font=72),
        label("Price", "", (0.5, 0), (0 if is_garage else -180, 240), (340, 70), 48, "MiddleCenter", GOLD),
        label("HalfPrice", "", (0.5, 0), (180, 240), (340, 70), 34, "MiddleCenter", [0.95, 0.7, 0.35, 1]),
        button("TestDrive", "Test drive", (0, 0), (24, 24), (300, 90), [garage_call("TestDrive")], (0.3, 0.34, 0.45, 1)),
        label("TestDriveCost", "Test drive: 10$", (0, 0), (24, 118), (300, 40), 24, "MiddleCenter"),
    ]
    if is_garage:
        children += [
            button("Choose", "Choose", (0.5, 0), (0, 24), (360, 110),
                   [garage_call("SelectVehicle"), action(f"{CANVAS}/ChoosePointer", "isFirstTime", "ActivateNext")],
                   (0.2, 0.62, 0.32, 1), 44),
            button("DailyReward", "Daily reward", (0, 0), (340, 24), (300, 90), [garage_call("DailyReward")],
                   (0.85, 0.5, 0.12, 1)),
            scene_button("CarDealer", "Car dealer", (1, 0), (-24, 24), (300, 90), 5, "CarDealer",
                         (0.55, 0.3, 0.7, 1)),
        ]
    else:
        children += [scene_button("Garage", "My garage", (1, 0), (-24, 24), (300, 90), 1, color=(0.55, 0.3, 0.7, 1))]
    return obj("Browse", [FILL], children)


def shop(option_keys):
    tabs, panels = [], []
    names = [t for t, _, _ in SHOP_TABS]
    for i, (cat, caption, listed) in enumerate(SHOP_TABS):
        show = [action(f"{CANVAS}/Chosen/Shop/{n}", "GameObject", "SetActive", "Bool", n == cat) for n in names]
        # The tab of the list shown is lit: a bar under it that the tabs switch with the lists.
        show += [action(f"{CANVAS}/Chosen/Shop/Tab{n}/Selected", "GameObject", "SetActive", "Bool", n == cat)
                 for n in names]
        tab = button(f"Tab{cat}", caption, (0, 1), (16 + i * 153, -16), (147, 60), show, (0.25, 0.3, 0.45, 1), 21)
        tab["children"].append(obj("Selected", [rect((0.5, 0), (0, 0), (147, 6), pivot=(0.5, 0)),
                                                comp("Image", color=GOLD)], active=i == 0))
        tabs.append(tab)
        entries = []
        in_tab = [(o, k) for o, k in option_keys if listed(o)]
        for j, (o, key) in enumerate(in_tab):
            col, row = j % 2, j // 2
            entries.append({"prefab": "TuningShopEntry", "name": key,
                            "overrides": [{"path": "", "component": "RectTransform",
                                           "fields": {"anchoredPosition": [16 + col * 384, -92 - row * 210]}},
                                          {"path": "", "component": "TuningOptionHolderController",
                                           "fields": {"tuningOption": f"TuningOptions/{key}", "garageController": G}}]})
        panels.append(obj(cat, [FILL], entries, active=i == 0))
    most = max(len([o for o in OPTIONS if listed(o)]) for _, _, listed in SHOP_TABS)
    height = 92 + ((most + 1) // 2) * 210 + 6
    # On the right, where the detail panel stands while browsing.
    return obj("Shop", [rect((1, 1), (-24, -110), (800, height), pivot=(1, 1)), comp("Image", color=PANEL)],
               tabs + panels, active=False)


def chosen_group(option_keys):
    c = f"{CANVAS}/Chosen"
    return obj("Chosen", [FILL], [
        button("Back", "Back", (0, 0), (24, 24), (240, 90), [garage_call("DeselectVehicle")], (0.3, 0.34, 0.45, 1)),
        button("ViewBody", "Tuning shop", (0.5, 0), (-390, 24), (250, 90),
               [garage_call("SetTuningOption", "Int", 0), action(f"{c}/Shop", "GameObject", "SetActive", "Bool", True),
                action(f"{c}/WheelPanel", "GameObject", "SetActive", "Bool", False)], (0.25, 0.3, 0.45, 1)),
        button("ViewWheels", "Wheels", (0.5, 0), (-130, 24), (250, 90),
               [garage_call("SetTuningOption", "Int", 1), action(f"{c}/Shop", "GameObject", "SetActive", "Bool", False),
                action(f"{c}/WheelPanel", "GameObject", "SetActive", "Bool", True)], (0.25, 0.3, 0.45, 1)),
        button("Camera", "Camera", (0.5, 0), (130, 24), (250, 90), [garage_call("SetCamera")], (0.25, 0.3, 0.45, 1)),
        button("Drive", "Drive", (1, 0), (-24, 24), (300, 110),
               [garage_call("Drive"), action(f"{CANVAS}/DrivePointer", "isFirstTime", "ActivateNext")],
               (0.2, 0.62, 0.32, 1), 44),
        shop(option_keys),
        obj("WheelPanel", [rect((1, 1), (-24, -110), (620, 250), pivot=(1, 1)), comp("Image", color=PANEL)], [
            label("Caption", "Wheels", (0, 1), (20, -12), (580, 50), 32, color=GOLD),
            obj("WheelSlider", [rect((0, 1), (20, -80), (580, 40), pivot=(0, 1)),
                                comp("Slider", minValue=0, maxValue=2, value=0, wholeNumbers=True,
                                     onValueChanged={"actions": [garage_call("ChangeWheelsBySlider", "Dynamic")]})]),
            label("Classic", "Classic", (0, 1), (20, -124), (190, 30), 22, "MiddleLeft", [0.7, 0.75, 0.85, 1]),
            label("Sport", "Sport", (0, 1), (215, -124), (190, 30), 22, "MiddleCenter", [0.7, 0.75, 0.85, 1]),
            label("OffRoad", "Off-road", (0, 1), (410, -124), (190, 30), 22, "MiddleRight", [0.7, 0.75, 0.85, 1]),
            button("StandardWheels", "Own wheels", (0, 0), (20, 14), (260, 60), [garage_call("SetStandardWheels")],
                   (0.3, 0.34, 0.45, 1), 28),
        ], active=False),
    ], active=False)


def pointer(name, hint, anchor, pos, next_=None):
    fields = {"previous": f"{CANVAS}/{name}"}
    if next_:
        fields["next"] = f"{CANVAS}/{next_}"
    # Both stand just above the button they lead to, so they point down at it.
    return obj(name, [rect(anchor, pos, (380, 80)), comp("Image", sprite="pointer_arrow_down", color=[1, 0.85, 0.2, 1]),
                      comp("isFirstTime", **fields)], [obj("Hint", [FILL, text(hint, 30, color=[0.1, 0.1, 0.1, 1])])],
               active=False)


def scene(is_garage, option_keys):
    global CANVAS
    CANVAS = "GarageCanvas" if is_garage else "CarDealerCanvas"
    canvas_children = [
        label("SceneTitle", "Garage" if is_garage else "Car dealer", (0.5, 1), (0, -20), (700, 80), 56,
              "MiddleCenter"),
        obj("CreditLabel", [rect((1, 1), (-24, -24), (520, 60)), text("", 40, "MiddleRight", GOLD),
                            comp("CreditHolderController", credit=f"{CANVAS}/CreditLabel")]),
        browse_group(is_garage),
        details_panel(is_garage),
    ]
    if is_garage:
        canvas_children += [chosen_group(option_keys),
                            pointer("ChoosePointer", "Choose a car", (0.5, 0), (0, 150), "DrivePointer"),
                            pointer("DrivePointer", "Now drive off", (1, 0), (-24, 150))]
    canvas = obj(CANVAS, [comp("Canvas", referenceResolution=[1920, 1080]), FILL, comp("MainMenuUIController")],
                 canvas_children)
    cars = [{"prefab": "Car%02d" % c["id"]} for c in CARS]
    objects = environment(is_garage) + [
        # Templates only: the garage shows copies, never these.
        obj("Cars", children=cars, active=False),
        {"prefab": "TuningCatalogue", "name": "TuningOptions", "active": False},
        garage_controller(is_garage, option_keys, CARS),
        canvas,
    ]
    return {"name": "Garage" if is_garage else "CarDealer", "objects": objects}


def main():
    write("prefabs/CatalogueCar.json", catalogue_car())
    write("prefabs/CatalogueTaxi.json", catalogue_taxi())
    for car in CARS:
        name, entry = car_prefab(car)
        write(f"prefabs/{name}.json", entry)
    option_keys, catalogue = tuning_catalogue()
    write("prefabs/TuningCatalogue.json", catalogue)
    write("prefabs/TuningShopEntry.json", shop_entry())
    write("prefabs/NotEnoughMoneyCar.json", not_enough_money_car())
    write("prefabs/CarPurchaseNotice.json", car_purchase_notice())
    write("scenes/1.json", scene(True, option_keys))
    write("scenes/5.json", scene(False, option_keys))


if __name__ == "__main__":
    main()
