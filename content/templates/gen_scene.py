"""The game scene and its UI (HUD, panels, screens)."""
from gen_common import *  # noqa: F401,F403
from gen_catalogue import HEART_COUNT, catalogue
from gen_levels import ALT_LEVEL_TEMPLATES, LEVEL_TEMPLATES


# ---------------------------------------------------------------- the game scene
COIN_ICON = (-280, -75)  # the coin counter's icon, from the screen's top-right corner
COIN_PICTURES = 8


def timer():
    """The level timer under the coin counter, the point its caption is shown at first, and the timer prompt.

    The holder carries the caption and the clock; the clock (GameTimerUI with its own alpha group) stays
    transparent until the countdown starts at the first touch of the wheel."""
    holder = "Canvas/Gameplay/Timer"
    return [
        # Clear of the level text above it and of the truck below it.
        ui("Timer Start", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 200), (10, 10)),
        ui("Timer", (1, 1), (1, 1), (0.5, 0.5), (-180, -190), (320, 110), children=[
            ui("Caption", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 100), (600, 100),
               comps=[{"type": "CanvasGroup", "alpha": 0}, text("", 80)]),
            ui("Clock", (0, 0), (1, 1), size=(0, 0), comps=[
                image("button", "#00000066"), {"type": "CanvasGroup", "alpha": 0},
                {"type": "GameTimerUI", "timerText": f"{holder}/Clock/Time",
                 "tutorialPrompt": "Canvas/Gameplay/Timer Prompt", "targetStart": "Canvas/Gameplay/Timer Start",
                 "textGroup": f"{holder}/Caption", "text": f"{holder}/Caption"}],
               children=[ui("Time", (0, 0), (1, 1), size=(-20, 0), comps=[text("", 64)])])]),
        # Shown once, on the third level: the first level with a countdown. A tap closes it.
        ui("Timer Prompt", (1, 1), (1, 1), (1, 1), (-30, -260), (680, 100), active=False,
           comps=[image("button", "#FF9F1CE6", raycast=True),
                  {"type": "Button", "onClick": [action(f"{holder}/Clock", "GameTimerUI", "HidePrompt")]}],
           children=[ui("Text", (0, 0), (1, 1), size=(-30, 0),
                        comps=[text("PARK BEFORE THE CLOCK RUNS OUT!", 34)])]),
    ]


def hud():
    full = ((0, 0), (1, 1))
    hearts = []
    for i in range(HEART_COUNT):
        x = 60 + i * 84
        hearts.append(ui(f"Heart {i}", (0, 1), (0, 1), (0.5, 0.5), (x, -70), (76, 76), [image("heart")]))
        hearts.append(ui(f"Empty Heart {i}", (0, 1), (0, 1), (0.5, 0.5), (x, -70), (76, 76),
                         [image("heart_empty")], active=False))
    cells = []
    for i in range(5):
        cells.append(ui(f"Cell {i}", (0.5, 1), (0.5, 1), (0.5, 0.5), ((i - 2) * 120, -70), (96, 96),
                        [image("circle")], [ui("Number", (0, 0), (1, 1), size=(0, 0),
                                               comps=[text(str(i + 1), 44, "#FFFFFF")])]))
    gameplay = ui("Gameplay", *full, size=(0, 0), active=False, comps=[{"type": "StartGameOnEnable"}], children=[
        ui("Hearts", (0, 1), (0, 1), (0, 1), (0, 0), (480, 140), children=hearts),
        ui("Level Progress", (0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (640, 140), children=cells),
        ui("Level Text Parent", (0.5, 1), (0.5, 1), (0.5, 1), (0, -140), (800, 70), children=[
            ui("Level Text", (0, 0), (1, 1), size=(0, 0), comps=[text("PARK IN THE BAY", 40, "#FFFFFF")])]),
        ui("Steering Wheel", (0, 0), (0, 0), (0.5, 0.5), (290, 270), (420, 420),
           [image("wheel", raycast=True), {"type": "CanvasGroup"}]),
        ui("Gear Selector", (1, 0), (1, 0), (0.5, 0.5), (-170, 260), (170, 420),
           [image("button_round", "#2B2F38CC"), {"type": "UIGearSelector", "gearSlider": "Canvas/Gameplay/Gear Selector/Slider",
                                                  "dButton": "Canvas/Gameplay/Gear Selector/D",
                                                  "rButton": "Canvas/Gameplay/Gear Selector/R"}],
           [ui("Slider", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (40, 300),
               [image(None, "#00000055"),
                {"type": "Slider", "direction": "BottomToTop", "minValue": 0, "maxValue": 1, "value": 0,
                 "handleRect": "Canvas/Gameplay/Gear Selector/Slider/Handle",
                 "onValueChanged": [action("Canvas/Gameplay/Gear Selector", "UIGearSelector", "ChangeGear")]}],
               [ui("Handle", (0.5, 0), (0.5, 0), (0.5, 0.5), (0, 0), (60, 60), [image("circle", "#FFFFFF")])]),
            button("D", (0.5, 0), (0.5, 0), (0, 80), (130, 130), "D",
                   [], colour="#43A047", sprite="button_round", font=64),
            button("R", (0.5, 1), (0.5, 1), (0, -80), (130, 130), "R",
                   [], colour="#E53935", sprite="button_round", font=64, active=False)]),
        ui("Brake Pedal", (1, 0), (1, 0), (0.5, 0.5), (-560, 130), (150, 150),
           [image("pedal_brake", raycast=True), {"type": "VehiclePedal", "pedal": "Brake"}]),
        ui("Gas Pedal", (1, 0), (1, 0), (0.5, 0.5), (-380, 160), (140, 230),
           [image("pedal_gas", raycast=True), {"type": "VehiclePedal", "pedal": "Throttle"}]),
        *timer(),
        ui("Reverse Warning", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 200), (900, 150),
           [{"type": "UIReverseParkingOnlyWarining", "panel": "Canvas/Gameplay/Reverse Warning/Panel",
             "warningSign": "Canvas/Gameplay/Reverse Warning/Panel/Sign"}],
           [ui("Panel", (0, 0), (1, 1), size=(0, 0), active=False, comps=[image("button", "#E53935E6")], children=[
               ui("Sign", (0, 0.5), (0, 0.5), (0.5, 0.5), (80, 0), (110, 110), [image("arrow_up", "#FFFFFF")]),
               ui("Text", (0, 0), (1, 1), size=(-160, 0), pos=(60, 0),
                  comps=[text("REVERSE PARKING ONLY!", 52)])])]),
        # Above the gear selector it explains, mirroring the wheel's tutorial on the left: the middle of the
        # screen, where the truck is, stays clear at 16:9 and at 20:9.
        ui("Reverse Hint", (1, 0), (1, 0), (1, 0), (-60, 520), (700, 120),
           [{"type": "UiReverseFTUE", "panel": "Canvas/Gameplay/Reverse Hint/Panel"}],
           [ui("Panel", (0, 0), (1, 1), size=(0, 0), active=False, comps=[image("button", "#1E88E5E6")], children=[
               ui("Text", (0, 0), (1, 1), size=(-30, 0), comps=[text("TAP  D  FOR REVERSE", 46)])])]),
    ])
    level_start = ui("Level Start", *full, size=(0, 0), comps=[
        image(None, "#00000000", raycast=True),
        {"type": "UITapToStart", "onTap": action("UIManager", "UIManager", "PlayGame")}], children=[
        ui("Hint", (0.5, 0), (0.5, 0), (0.5, 0), (0, 90), (900, 100), comps=[text("TAP TO START", 60)])])
    tutorial = ui("Tutorial", *full, size=(0, 0), comps=[{"type": "UIFirstTimeUserExperience",
                                                         "panel": "Canvas/Tutorial/Panel"}], children=[
        ui("Panel", (0, 0), (0, 0), (0, 0), (60, 520), (700, 120), active=False,
           comps=[image("button", "#000000AA")],
           children=[ui("Text", (0, 0), (1, 1), size=(-30, 0), comps=[text("DRAG THE WHEEL TO STEER", 46)])])])
    complete = level_complete()
    fail = level_fail()
    coins = ui("Coins", (1, 1), (1, 1), (1, 1), (-30, -30), (300, 90), [image("button", "#00000066")], [
        ui("Icon", (0, 0.5), (0, 0.5), (0.5, 0.5), (50, 0), (70, 70), [image("coin")]),
        ui("Coins Text", (0, 0), (1, 1), size=(-100, 0), pos=(40, 0), comps=[text("0", 50, align="MiddleCenter")]),
        ui("Not Enough", (0, 0), (1, 1), pos=(0, -90), size=(0, 0), active=False,
           comps=[text("NOT ENOUGH COINS", 30, "#FFCDD2")])])
    # The coins of a pickup fly from the pickup to the counter's icon: the pictures and their target share
    # the icon's anchor, so the flight ends on the icon at every aspect ratio.
    coin_flights = ui("Coin Flights", *full, size=(0, 0), children=[
        ui("Target", (1, 1), (1, 1), (0.5, 0.5), COIN_ICON, (70, 70)),
        *[ui(f"Coin {i}", (1, 1), (1, 1), (0.5, 0.5), COIN_ICON, (70, 70), [image("coin")], active=False)
          for i in range(COIN_PICTURES)]])
    hit_flash = ui("Hit Flash", *full, size=(0, 0), tag="HitEffect",
                   comps=[image(None, "#FF1F1F00"), {"type": "Fade", "img": "Canvas/Hit Flash", "waitTime": 0.02}])
    refs = {"type": "UIRefs",
            "levelCompletePanel": "Canvas/Level Complete/Panel", "levelFailPanel": "Canvas/Level Fail/Panel",
            "levelStartPanel": "Canvas/Level Start", "tutorial": "Canvas/Tutorial/Panel",
            "gamePlayPanel": "Canvas/Gameplay",
            "restartButton": "Canvas/Level Fail/Panel/Card/Retry",
            "nextLevelButton": "Canvas/Level Complete/Panel/Card/Skip",
            "levelText": "Canvas/Gameplay/Level Text Parent/Level Text",
            "coinsText": "Canvas/Coins/Coins Text", "coinsUnavailableText": "Canvas/Coins/Not Enough",
            "levelTextParent": "Canvas/Gameplay/Level Text Parent", "backGround": "Canvas/Level Complete/Panel",
            "hearts": [f"Canvas/Gameplay/Hearts/Heart {i}" for i in range(HEART_COUNT)],
            "emptyHearts": [f"Canvas/Gameplay/Hearts/Empty Heart {i}" for i in range(HEART_COUNT)],
            "levelProgressionImages": [f"Canvas/Gameplay/Level Progress/Cell {i}" for i in range(5)],
            "levelProgressionText": [f"Canvas/Gameplay/Level Progress/Cell {i}/Number" for i in range(5)],
            "steeringWheelImage": "Canvas/Gameplay/Steering Wheel"}
    return node("Canvas", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                                 rect((0, 0), (1, 1), size=(0, 0)), refs,
                                 {"type": "UISteeringWheel", "steeringWheelTexture": "Canvas/Gameplay/Steering Wheel"}],
                children=[gameplay, level_start, tutorial, coins, coin_flights, complete, fail, hit_flash])

# ---------------------------------------------------------------- the result screens
# Each screen sits on a full-screen holder with its animator ("Show", "Hide", "Idle": the panel fades, its card
# pops); the panel is authored active so the screen collects its buttons, and the screen hides it at creation.
# The card stretches over the canvas height less a margin: the canvas is 1080 units tall at 16:9 and about 966 at
# 20:9, so every element is placed from the card's top (title, stars, reason), middle (score) or bottom (buttons,
# whose heights the screens set: 315/244 for the plain collect, 415/298 for the retry) and fits both.
CARD_WIDTH = 1000
CARD_MARGIN = 60
HEADER_HEIGHT = 130


def screen_animator(holder):
    panel, card = f"{holder}/Panel", f"{holder}/Panel/Card"

    def fade(a, b, duration):
        return {"target": panel, "property": "Alpha", "from": [a, 0, 0, 0], "to": [b, 0, 0, 0], "duration": duration}

    def scale(a, b, duration, ease="Linear"):
        return {"target": card, "property": "Scale", "from": [a, a, 1, 0], "to": [b, b, 1, 0], "duration": duration,
                "ease": ease}
    return {"type": "Animator", "defaultState": "Idle", "states": [
        {"name": "Show", "tracks": [fade(0, 1, 0.2), scale(0.85, 1, 0.3, "OutBack")]},
        {"name": "Hide", "tracks": [fade(1, 0, 0.2), scale(1, 0.9, 0.2, "InQuad")]},
        {"name": "Idle", "tracks": [fade(1, 1, 0), scale(1, 1, 0)]}]}


def result_panel(holder, screen, title, colour, card_children):
    # The card is a plain panel: a stretched rounded picture would distort its corners at these sizes.
    header = ui("Header", (0, 1), (1, 1), (0.5, 1), (0, 0), (0, HEADER_HEIGHT), [image(None, colour)], [
        ui("Title", (0, 0), (1, 1), size=(-40, 0), comps=[text(title, 68, "#FFFFFF")])])
    return ui(holder.split("/")[-1], (0, 0), (1, 1), size=(0, 0), comps=[screen_animator(holder), screen], children=[
        ui("Panel", (0, 0), (1, 1), size=(0, 0),
           comps=[image(None, "#000000A0", raycast=True), {"type": "CanvasGroup"}], children=[
            ui("Card", (0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (CARD_WIDTH, -CARD_MARGIN),
               [image(None, "#F4F6F8")], [header, *card_children])])])


def level_complete():
    holder = "Canvas/Level Complete"
    card = f"{holder}/Panel/Card"
    screen = {"type": "UILevelComplete", "panel": f"{holder}/Panel",
              "RVButton": f"{card}/Collect x3", "RV_Button": f"{card}/Collect x3", "Skip_Button": f"{card}/Skip",
              "rewardAmount": f"{card}/Total/Amount", "totalText": f"{card}/Total", "coin": f"{card}/Total/Coin",
              "reversePrompt": f"{card}/Reverse Prompt", "ScoreBreakDown": f"{card}/Score",
              "stars": [f"{card}/Star {i}" for i in range(3)]}
    return result_panel(holder, screen, "LEVEL COMPLETE!", "#43A047", [
        *[ui(f"Star {i}", (0.5, 1), (0.5, 1), (0.5, 0.5), ((i - 1) * 170, -225 + (10 if i == 1 else 0)),
             (150, 150) if i == 1 else (130, 130), [image("star", "#B0BEC5")]) for i in range(3)],
        ui("Reverse Prompt", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -325), (900, 50), active=False,
           comps=[text("PARK IN REVERSE FOR THREE STARS!", 32, "#E53935")]),
        ui("Score", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-170, 20), (560, 130),
           comps=[text("", 36, "#2B2F38", align="MiddleLeft", bold=False)]),
        ui("Total", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (300, 20), (320, 110), children=[
            ui("Coin", (0, 0.5), (0, 0.5), (0.5, 0.5), (50, 0), (90, 90), [image("coin")]),
            ui("Amount", (0, 0), (1, 1), pos=(50, 0), size=(-100, 0), comps=[text("", 84, "#2B2F38")])]),
        button("Collect x3", (0.5, 0), (0.5, 0), (-215, 315), (470, 130), "\u25B6 COLLECT x3",
               [action(holder, "UILevelComplete", "OnClickCollectx3")], colour="#43A047", font=50),
        button("Skip", (0.5, 0), (0.5, 0), (255, 315), (380, 110), "COLLECT",
               [action(holder, "UILevelComplete", "OnClickCollect")], colour="#78909C", font=46)])


def level_fail():
    holder = "Canvas/Level Fail"
    card = f"{holder}/Panel/Card"
    screen = {"type": "UIFailScreen", "panel": f"{holder}/Panel", "failText": f"{card}/Reason",
              "RVButton": f"{card}/Revive", "retryButton": f"{card}/Retry"}
    return result_panel(holder, screen, "LEVEL FAILED", "#E53935", [
        ui("Reason", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -215), (900, 110), comps=[text("", 54, "#2B2F38")]),
        button("Revive", (0.5, 0), (0.5, 0), (0, 550), (520, 120), "\u25B6 REVIVE",
               [action(holder, "UIFailScreen", "OnClickRevive")], colour="#43A047", font=52),
        button("Retry", (0.5, 0), (0.5, 0), (0, 415), (460, 110), "RETRY",
               [action(holder, "UIFailScreen", "OnClickRetry")], colour="#FF9F1C")])


def scene():
    level_names = LEVEL_TEMPLATES
    alt = ALT_LEVEL_TEMPLATES
    objects = [
        node("Main Camera", (0, 14, 22), (30, 180, 0), tag="MainCamera", comps=[
            {"type": "Camera", "fieldOfView": 62, "skyTopColour": "#4A90E2", "skyHorizonColour": "#DDEEFF",
             "fogColour": "#DDEEFF", "fogStart": 80, "fogEnd": 260},
            {"type": "CameraFollow", "offset": [0, 13.5, 22.4], "speed": 5, "carDestinationLookBias": 0.5},
            {"type": "AudioListener"}]),
        node("Directional Light", rot=(50, 205, 0), comps=[
            {"type": "Light", "colour": "#FFF6E5", "intensity": 1.0, "shadowStrength": 0.5, "shadowDistance": 70,
             "ambientColour": "#A8B8D0"}]),
        node("LevelManager", comps=[{
            "type": "LevelManager", "levels": level_names, "Altlevels": alt,
            "currentLevelColor": "#FFC107", "previousLevelColor": "#43A047", "nextLevelColor": "#9E9E9E",
            "textColor": "#FFFFFF", "level5PlusImage": ["star", "star", "star", "star"]}]),
        node("UIManager", comps=[{"type": "UIManager", "uiRefs": "Canvas"}]),
        node("CurrencyManager", comps=[{"type": "CoinsManager", "uiRefs": "Canvas"}]),
        node("LevelScoreTracker", comps=[{"type": "LevelScoreTracker"}]),
        node("Parking Settings", comps=[{"type": "VehicleParkingThresholdManager", "parkingThershold": 0.95,
                                         "parkingParticlesWinColor": "#7CFC8A"}]),
        node("FX", comps=[{"type": "FXManager", "playerHit": "FX/Player Hit", "confetti": "FX/Confetti",
                           "confettiOnLevelEnd": "FX/Level End Confetti", "respawnParticles": "FX/Respawn",
                           "uicoin": "Canvas/Coins/Icon", "coinsTarget": "Canvas/Coin Flights/Target",
                           "coinImages": [f"Canvas/Coin Flights/Coin {i}" for i in range(COIN_PICTURES)]}],
             children=[
            node("Player Hit", comps=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                                       "duration": 0.4, "rateOverTime": 0, "bursts": [{"time": 0, "count": 24}],
                                       "startLifetime": [0.3, 0.6], "startSpeed": [3, 6], "startSize": [0.15, 0.3],
                                       "startColor": "#FFE082", "colorOverLifetime": True, "endColor": "#FF6F0000",
                                       "shape": "Sphere", "radius": 0.3, "seed": 3}]),
            node("Confetti", comps=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                                     "duration": 1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 40}],
                                     "startLifetime": [1, 2], "startSpeed": [2, 5], "startSize": [0.15, 0.3],
                                     "startColor": "#4FC3F7", "colorOverLifetime": True, "endColor": "#FF5E7E00",
                                     "gravityModifier": 0.3, "shape": "Hemisphere", "radius": 0.5, "seed": 4}]),
            node("Level End Confetti", (0, 20, 0), comps=[{
                "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 2,
                "rateOverTime": 0, "bursts": [{"time": 0, "count": 120}], "startLifetime": [2, 3],
                "startSpeed": [2, 6], "startSize": [0.2, 0.4], "startColor": "#FFD23F", "colorOverLifetime": True,
                "endColor": "#FF5E7E00", "gravityModifier": 0.25, "shape": "Sphere", "radius": 3, "seed": 5}]),
            node("Respawn", comps=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                                    "duration": 0.6, "rateOverTime": 0, "bursts": [{"time": 0, "count": 30}],
                                    "startLifetime": [0.5, 0.9], "startSpeed": [1, 3], "startSize": [0.2, 0.4],
                                    "startColor": "#FFFFFF", "colorOverLifetime": True, "endColor": "#4FC3F700",
                                    "shape": "Sphere", "radius": 1, "seed": 6}])]),
        node("SFX", comps=[{"type": "AudioSource"},
                           {"type": "SFXManager", "gearUpDownAudio": "gear", "hitAudio": "hit", "levelWinAudio": "win",
                            "levelFailAudio": "fail", "coinCollectionEffect": "coin", "buttonPressAudio": "button"}]),
        node("Sound Control", comps=[{"type": "SoundControl", "listener": "Main Camera"}]),
        node("Keyboard", comps=[{"type": "KeyboardDriving"}]),
        # The publisher SDK: it keeps its object across level reloads (the copy each reload builds removes
        # itself); the A/B switches are read once the remote parameters are ready.
        node("SDKManager", comps=[{"type": "SDKManager"}]),
        node("ABTestManager", comps=[{"type": "ABTestManager"}]),
        *catalogue(),
        hud(),
    ]
    write("scenes/game.json", {"objects": objects})
