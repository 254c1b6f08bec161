"""The economy's scene objects: the skins catalogue, shop sets, tiers, vehicle unlocks and the coin purchases."""
from gen_common import *  # noqa: F401,F403
from gen_vehicles import box_truck_body, truck_accessories, truck_skins

# How many heart icons the HUD shows (the most health a vehicle can have).
HEART_COUNT = 5

# Far below the courses: the stages are shown by screens, never in a level's view.
STAGE_POSITION = (0, -200, 0)


def skin(skin_id, skin_type, method, value=0, icon=None, material=None, gift=False, flag=False, hat=False,
         ability="NONE", description=""):
    s = {"ID": skin_id, "skinType": skin_type, "unlockMethod": method, "value": value, "isGift": gift}
    if flag:
        s["isFlag"] = True
    if hat:
        s["isHat"] = True
    if icon:
        s["icon"] = icon
    if material:
        s["material"] = material
    if ability != "NONE":
        s["specialAbility"] = ability
        s["abilityDescription"] = description
    return s


def paint(skin_id, colour, method, value=0, gift=False, texture=None, smooth=0.5, **kw):
    icon = "icon_paint_" + skin_id.split("_", 1)[1].lower()
    material = mat("#FFFFFF" if texture else colour, texture, [2, 2] if texture else None, smooth)
    return skin(skin_id, "TRUCK_COLOR", method, value, icon, material, gift, **kw)


# Listed by purpose; the catalogue orders each list by unlock method when it starts.
PAINTS = [
    paint("PAINT_RED", "#E8402F", "COINS"),                       # free: the truck's own paint
    paint("PAINT_BLUE", "#2F6FE8", "COINS", 150),
    paint("PAINT_GREEN", "#2E9E5B", "ADS", 2),
    paint("PAINT_GOLD", "#E0B32B", "ONBOARDING", smooth=0.9, ability="INCOME_BOOST",
          description="A golden truck: every driver on the road will notice."),
    paint("PAINT_BLACK", "#23252A", "DAILY_REWARD", gift=True),
    paint("PAINT_WHITE", "#F5F5F0", "COINS", gift=True),        # tier A
    paint("PAINT_PURPLE", "#7E3FBF", "COINS", gift=True),       # tier B
    paint("PAINT_ORANGE", "#FF8C1A", "COINS", gift=True),       # the first vehicle unlock
    paint("PAINT_CAMO", None, "COINS", gift=True, texture="skin_camo", smooth=0.2),  # the second
]
ACCESSORIES = [
    skin("FLAG_CHECKER", "ACCESORIES", "COINS", icon="icon_flag_checker", flag=True,
         material=mat("#FFFFFF", "flag_checker")),
    skin("FLAG_STAR", "ACCESORIES", "COINS", 200, icon="icon_flag_star", flag=True, material=mat("#FFFFFF", "flag_star")),
    skin("HAT_CAP", "ACCESORIES", "ADS", 3, icon="icon_hat_cap", hat=True, material=mat("#2F6FE8")),
    skin("HAT_CROWN", "ACCESORIES", "COINS", icon="icon_hat_crown", hat=True, gift=True,  # tier C
         material=mat("#E0B32B", smooth=0.9)),
    skin("LIGHT_BAR", "ACCESORIES", "COINS", 300, icon="icon_light_bar", material=mat("#FFB300", unlit=True)),
]

TIERS = [
    {"ID": "TIER_A", "gifts": [{"id": "PAINT_WHITE"}], "playsNeeded": 0, "meterDTFrom": 0, "meterDTTarget": 0},
    {"ID": "TIER_B", "gifts": [{"id": "PAINT_PURPLE"}], "playsNeeded": 3, "meterDTFrom": 0, "meterDTTarget": 0.5},
    {"ID": "TIER_C", "gifts": [{"id": "HAT_CROWN"}], "playsNeeded": 5, "meterDTFrom": 0.5, "meterDTTarget": 1},
]
VEHICLES = [
    {"ID": "VEHICLE_ORANGE", "isSkin": True, "skin": {"id": "PAINT_ORANGE"}, "playsToFill": 4},
    {"ID": "VEHICLE_CAMO", "isSkin": True, "skin": {"id": "PAINT_CAMO"}, "playsToFill": 6},
]

# The vehicles BuyVehicle shows, in purchase order (cab colours of the box truck).
GARAGE = ["#E8402F", "#2F6FE8", "#2E9E5B"]


def display_truck(path, name, pos=(0, 0, 0)):
    """A box truck that wears any skin it is handed (the shop's and the unlock screen's models)."""
    hop = {"name": "Victory", "next": "Idle", "tracks": [
        {"property": "Position", "relative": True, "from": [0, 0, 0, 0], "to": [0, 0.8, 0, 0], "duration": 0.25,
         "ease": "OutQuad"},
        {"property": "Position", "relative": True, "from": [0, 0.8, 0, 0], "to": [0, 0, 0, 0], "delay": 0.25,
         "duration": 0.35, "ease": "OutBounce"}]}
    return node(name, pos, comps=[
        {"type": "Animator", "defaultState": "Idle", "states": [hop, {"name": "Idle"}]},
        {"type": "DisplayModel"}], children=[
        node("Model", children=box_truck_body() + truck_accessories()),
        *truck_skins(f"{path}/{name}/", display=True)])


def tractor_unit_model(name, pos):
    return node(name, pos, children=[
        box("Chassis", (0, 0.85, 0.3), (1.9, 0.34, 5.6), "#2A2D33"),
        box("Cab", (0, 2.1, 2.2), (2.45, 2.2, 2.1), "#2F6FE8", smooth=0.5),
        box("Windshield", (0, 2.55, 3.27), (2.1, 0.85, 0.06), "#27364F", smooth=0.9)])


def stage_camera(texture):
    """Draws the stage's model into a picture the screens show (a three-quarter view of the truck)."""
    return node("Stage Camera", (10, 5, 13), (13, 217, 0), comps=[
        {"type": "Camera", "fieldOfView": 34, "clearFlags": "SolidColor", "backgroundColour": "#DDE6EE",
         "fog": False, "targetTexture": texture, "targetTextureSize": [1024, 578], "depth": -1}])


def shop_stage():
    stage = "Shop Stage"
    return node(stage, STAGE_POSITION, active=False, comps=[{"type": "ShopDisplay", "truckData": [
        {"truck": {"id": "TRUCK"}, "model": f"{stage}/Box Truck"},
        {"truck": {"id": "TRAILER_TRUCK"}, "model": f"{stage}/Tractor Unit"},
        {"truck": {"id": "FAKE_TRAILER_TRUCK"}, "model": f"{stage}/Tractor Unit"}]}], children=[
        display_truck(stage, "Box Truck"),
        tractor_unit_model("Tractor Unit", (8, 0, 0)),
        stage_camera("shop_display")])


def silhouette_stage():
    stage = "Silhouette Stage"
    return node(stage, (30, STAGE_POSITION[1], 0), active=False, comps=[{"type": "SilhouetteDisplay", "displayModels": [
        {"vehicle": {"id": v["ID"]}, "model": f"{stage}/Truck"} for v in VEHICLES]}], children=[
        display_truck(stage, "Truck"),
        stage_camera("silhouette_display")])


def garage():
    vehicles = []
    for i, colour in enumerate(GARAGE):
        body = box_truck_body()
        body[1] = box("Cab", (0, 1.95, 2.05), (2.4, 2.0, 2.0), colour, smooth=0.5)
        vehicles.append(node(f"Vehicle {i}", (i * 6, 0, 0), active=i == 0, children=body))
    return node("Garage", (60, STAGE_POSITION[1], 0), active=False, children=vehicles)


def catalogue():
    """The scene objects of the catalogue and the purchases, added to the game scene's root."""
    return [
        node("Catalogue", comps=[
            {"type": "SkinManager", "skinnedObjects": [
                {"type": "TRUCK_COLOR", "defaultSkin": {"id": "PAINT_RED"}, "skins": PAINTS},
                {"type": "ACCESORIES", "defaultSkin": {"id": "FLAG_CHECKER"}, "skins": ACCESSORIES}]},
            {"type": "ShopManager", "shopSets": [
                {"skinType": "TRUCK_COLOR", "displayModel": "Shop Stage/Box Truck"},
                {"skinType": "ACCESORIES", "displayModel": "Shop Stage/Box Truck"}]}]),
        node("Progression", comps=[{"type": "TierManager", "tiers": TIERS},
                                   {"type": "VehicleUnlockManager", "vehicles": VEHICLES}]),
        node("Purchases", comps=[
            {"type": "BuyBonus", "uiRefs": "Canvas"},
            {"type": "BuyHealth", "uiRefs": "Canvas"},
            {"type": "BuyVehicle", "uiRefs": "Canvas",
             "allVehicles": [f"Garage/Vehicle {i}" for i in range(len(GARAGE))]}]),
        shop_stage(),
        silhouette_stage(),
        garage(),
    ]
