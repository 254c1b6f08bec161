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
        # The hearts, the strip and the coin counter are HUD groups (UiHud fades them).
        ui("Hearts", (0, 1), (0, 1), (0, 1), (0, 0), (480, 140), comps=[{"type": "CanvasGroup"}], children=hearts),
        ui("Level Progress", (0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (640, 140), comps=[{"type": "CanvasGroup"}],
           children=cells),
        # Beside the hearts, and shown with them once the player drives (UiHud): between the last heart and
        # the level strip at 16:9 and 20:9.
        ui("Pause Group", (0, 1), (0, 1), (0, 1), (470, 0), (130, 140), comps=[{"type": "CanvasGroup"}], children=[
            ui("Pause", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110),
               [image("button_round", "#2B2F38CC", raycast=True),
                {"type": "Button", "onClick": [action("Canvas/Pause", "UIPauseScreen", "Pause")]}],
               [ui(f"Bar {i}", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (x, 0), (18, 50), [image(None, "#FFFFFF")])
                for i, x in enumerate((-15, 15))])]),
        ui("Level Text Parent", (0.5, 1), (0.5, 1), (0.5, 1), (0, -140), (800, 70), children=[
            ui("Level Text", (0, 0), (1, 1), size=(0, 0), comps=[text("PARK IN THE BAY", 40, "#FFFFFF")])]),
        # The wheel, the gear selector and the pedals: hidden together while the shop shows.
        ui("Driving Controls", *full, size=(0, 0), comps=[{"type": "UIBannerInset"}], children=[
            ui("Steering Wheel", (0, 0), (0, 0), (0.5, 0.5), (290, 270), (420, 420),
               [image("wheel", raycast=True), {"type": "CanvasGroup"}]),
            ui("Gear Selector", (1, 0), (1, 0), (0.5, 0.5), (-170, 260), (170, 420),
               [image("button_round", "#2B2F38CC"), {"type": "UIGearSelector", "gearSlider": "Canvas/Gameplay/Driving Controls/Gear Selector/Slider",
                                                      "dButton": "Canvas/Gameplay/Driving Controls/Gear Selector/D",
                                                      "rButton": "Canvas/Gameplay/Driving Controls/Gear Selector/R"}],
               [ui("Slider", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (40, 300),
                   [image(None, "#00000055"),
                    {"type": "Slider", "direction": "BottomToTop", "minValue": 0, "maxValue": 1, "value": 0,
                     "handleRect": "Canvas/Gameplay/Driving Controls/Gear Selector/Slider/Handle",
                     "onValueChanged": [action("Canvas/Gameplay/Driving Controls/Gear Selector", "UIGearSelector", "ChangeGear")]}],
                   [ui("Handle", (0.5, 0), (0.5, 0), (0.5, 0.5), (0, 0), (60, 60), [image("circle", "#FFFFFF")])]),
                button("D", (0.5, 0), (0.5, 0), (0, 80), (130, 130), "D",
                       [], colour="#43A047", sprite="button_round", font=64),
                button("R", (0.5, 1), (0.5, 1), (0, -80), (130, 130), "R",
                       [], colour="#E53935", sprite="button_round", font=64, active=False)]),
            ui("Brake Pedal", (1, 0), (1, 0), (0.5, 0.5), (-560, 130), (150, 150),
               [image("pedal_brake", raycast=True), {"type": "VehiclePedal", "pedal": "Brake"}]),
            ui("Gas Pedal", (1, 0), (1, 0), (0.5, 0.5), (-380, 160), (140, 230),
               [image("pedal_gas", raycast=True), {"type": "VehiclePedal", "pedal": "Throttle"}]),
        ]),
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
    coins = ui("Coins", (1, 1), (1, 1), (1, 1), (-30, -30), (300, 90), [image("button", "#00000066"),
                                                                        {"type": "CanvasGroup"}], [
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
            "steeringWheelImage": "Canvas/Gameplay/Driving Controls/Steering Wheel"}
    return node("Canvas", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                                 rect((0, 0), (1, 1), size=(0, 0)), refs,
                                 {"type": "UISteeringWheel", "steeringWheelTexture": "Canvas/Gameplay/Driving Controls/Steering Wheel"}],
                children=[gameplay, level_start, tutorial, coins, hud_groups(), coin_flights, complete, fail,
                          pause_screen(), silhouette_screen(), gift_screen(), new_world_screen(), shop_screen(),
                          settings_screen(),
                          rating_screen(), level_pack_progress(), hit_flash])

# ---------------------------------------------------------------- the result screens
# Each screen sits on a full-screen holder with its animator ("Show", "Hide", "Idle": the panel fades, its card
# pops); the panel is authored active so the screen collects its buttons, and the screen hides it at creation.
# The card stretches over the canvas height less a margin: the canvas is 1080 units tall at 16:9 and about 966 at
# 20:9, so every element is placed from the card's top (title, stars, reason), middle (score) or bottom (buttons,
# whose heights the screens set: 315/244 for the plain collect, 415/298 for the retry) and fits both.
CARD_WIDTH = 1000
CARD_MARGIN = 60
HEADER_HEIGHT = 130


def screen_animator(holder, realtime=False):
    """The show, hide and idle states; `realtime` plays them on real time (a screen shown while the clock stands)."""
    panel, card = f"{holder}/Panel", f"{holder}/Panel/Card"

    def fade(a, b, duration):
        return {"target": panel, "property": "Alpha", "from": [a, 0, 0, 0], "to": [b, 0, 0, 0], "duration": duration}

    def scale(a, b, duration, ease="Linear"):
        return {"target": card, "property": "Scale", "from": [a, a, 1, 0], "to": [b, b, 1, 0], "duration": duration,
                "ease": ease}
    extra = {"ignoreTimeScale": True} if realtime else {}
    return {"type": "Animator", **extra, "defaultState": "Idle", "states": [
        {"name": "Show", "tracks": [fade(0, 1, 0.2), scale(0.85, 1, 0.3, "OutBack")]},
        {"name": "Hide", "tracks": [fade(1, 0, 0.2), scale(1, 0.9, 0.2, "InQuad")]},
        {"name": "Idle", "tracks": [fade(1, 1, 0), scale(1, 1, 0)]}]}


def card_shadow(width):
    """A soft drop shadow under the card, so it stands off any scene behind it."""
    return ui("Shadow", (0.5, 0), (0.5, 1), (0.5, 0.5), (8, -10), (width + 12, -CARD_MARGIN + 8),
              [image(None, "#00000055")])


def card_edge():
    """A darker strip along the card's foot, the way the buttons have one."""
    return ui("Edge", (0, 0), (1, 0), (0.5, 0), (0, 0), (0, 10), [image(None, "#CFD8DC")])


def result_panel(holder, screen, title, colour, card_children, panel_children=()):
    # The card is a plain panel: a stretched rounded picture would distort its corners at these sizes.
    header = ui("Header", (0, 1), (1, 1), (0.5, 1), (0, 0), (0, HEADER_HEIGHT), [image(None, colour)], [
        ui("Title", (0, 0), (1, 1), size=(-40, 0), comps=[text(title, 68, "#FFFFFF")])])
    return ui(holder.split("/")[-1], (0, 0), (1, 1), size=(0, 0), comps=[screen_animator(holder), screen], children=[
        ui("Panel", (0, 0), (1, 1), size=(0, 0),
           comps=[image(None, "#000000A0", raycast=True), {"type": "CanvasGroup"}], children=[
            card_shadow(CARD_WIDTH),
            ui("Card", (0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (CARD_WIDTH, -CARD_MARGIN),
               [image(None, "#F4F6F8")], [header, *card_children, card_edge()]),
            *panel_children])])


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
        # Room for the longest breakdown (three lines and the closing line break) between the reverse hint and
        # the buttons at 20:9, where the card is shortest.
        ui("Score", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-170, 15), (560, 160),
           comps=[text("", 36, "#2B2F38", align="MiddleLeft", bold=False)]),
        # The reward on a pill of its own, the coin inside its rounded end, room for four digits.
        ui("Total", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (300, 15), (340, 110), [image("button", "#E3E8EC")], children=[
            ui("Coin", (0, 0.5), (0, 0.5), (0.5, 0.5), (65, 0), (80, 80), [image("coin")]),
            ui("Amount", (0, 0), (1, 1), pos=(55, 0), size=(-130, 0), comps=[text("", 84, "#2B2F38")])]),
        button("Collect x3", (0.5, 0), (0.5, 0), (-215, 315), (470, 130), "\u25B6 COLLECT x3",
               [action(holder, "UILevelComplete", "OnClickCollectx3")], colour="#43A047", font=50),
        button("Skip", (0.5, 0), (0.5, 0), (255, 315), (380, 110), "COLLECT",
               [action(holder, "UILevelComplete", "OnClickCollect")], colour="#78909C", font=46)],
        [promo_square(holder)])


PROMO_SQUARE = 300  # the video picture's side
PROMO_FRAME = 14    # the frame around it
PROMO_CAPTION = 50  # the caption strip above it


def promo_square(holder):
    """A cross-promotion video beside the card, on the panel: off until the game has a square to play.

    Centred in the margin left of the card, which is 460 units wide at 16:9 and wider at 20:9, so it never
    reaches the card's buttons."""
    path = f"{holder}/Panel/Promo Square"
    side = PROMO_SQUARE + 2 * PROMO_FRAME
    return ui("Promo Square", (0, 0.5), (0, 0.5), (0.5, 0.5), (250, 0), (side, side + PROMO_CAPTION), comps=[
        {"type": "UIPromoSquare", "screen": holder, "frame": f"{path}/Frame", "video": f"{path}/Frame/Video",
         "textureName": "promo_square", "placement": "default"}], children=[
        ui("Frame", (0, 0), (1, 1), size=(0, 0), active=False,
           comps=[image(None, "#2B2F38", raycast=True), {"type": "Button", "onClick": [
               action(path, "UIPromoSquare", "OnClick")]}], children=[
            ui("Video", (0.5, 0), (0.5, 0), (0.5, 0), (0, PROMO_FRAME), (PROMO_SQUARE, PROMO_SQUARE),
               [image(None, "#FFFFFF", preserveAspect=True)]),
            ui("Caption", (0, 1), (1, 1), (0.5, 1), (0, 0), (-2 * PROMO_FRAME, PROMO_CAPTION),
               comps=[text("MORE GAMES", 28, "#FFFFFF")]),
            # The mark every advert carries, in the video's corner.
            ui("Ad Mark", (0, 1), (0, 1), (0, 1), (PROMO_FRAME + 8, -(PROMO_CAPTION + PROMO_FRAME + 8)), (64, 34),
               [image("button", "#FFC107")],
               [ui("Label", (0, 0), (1, 1), size=(0, 0), comps=[text("AD", 24, "#2B2F38")])])])])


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
        world_map(),
        hud(),
    ]
    shop_tiles()
    write("scenes/game.json", {"objects": objects})


# ---------------------------------------------------------------- the HUD groups, shop, unlock, settings, rating
HUD = "Canvas/HUD"
SHOP_TILE = 150
SHOP_COLUMNS = 4
GOOGLE_PLAY_ID = "com.talvex.truckpark"


def level_pack_progress():
    """The level pack's download bar, at the bottom in the middle while the pack downloads."""
    holder = "Canvas/Level Pack Progress"
    return ui("Level Pack Progress", (0, 0), (1, 1), size=(0, 0),
              comps=[{"type": "UILevelPackProgress", "panel": f"{holder}/Panel", "fill": f"{holder}/Panel/Bar/Fill",
                      "label": f"{holder}/Panel/Label"}],
              children=[ui("Panel", (0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (760, 110), active=False,
                           comps=[image("button", "#2B2F38CC")], children=[
                               ui("Label", (0, 1), (1, 1), (0.5, 1), (0, -8), (-40, 50),
                                  comps=[text("DOWNLOADING LEVELS 0%", 34)]),
                               ui("Bar", (0, 0), (1, 0), (0.5, 0), (0, 16), (-60, 28),
                                  comps=[image(None, "#FFFFFF33")], children=[
                                      ui("Fill", (0, 0), (1, 1), size=(0, 0), comps=[image(None, "#FFC107")])])])])


def hud_groups():
    """The shop and settings buttons before a run (they share the hearts' corner: the hearts fade in as the
    buttons fade out at the first touch of the wheel)."""
    return ui("HUD", (0, 0), (1, 1), size=(0, 0), comps=[
        {"type": "UiHud", "shopButton": f"{HUD}/Shop Group", "levelDisplay": "Canvas/Gameplay/Level Progress",
         "moneyDisplay": "Canvas/Coins", "livesDisplay": "Canvas/Gameplay/Hearts",
         "pauseButton": "Canvas/Gameplay/Pause Group"}], children=[
        ui("Shop Group", (0, 1), (0, 1), (0, 1), (0, 0), (420, 160), comps=[{"type": "CanvasGroup", "alpha": 0}],
           children=[
            ui("Shop", (0, 1), (0, 1), (0.5, 0.5), (100, -80), (130, 130),
               [image("button_round", "#FF9F1C", raycast=True),
                {"type": "Button", "onClick": [action("Canvas/Shop", "UIShop", "Show")]}],
               [ui("Icon", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (90, 90), [image("icon_shop")])]),
            ui("Settings", (0, 1), (0, 1), (0.5, 0.5), (250, -80), (110, 110),
               [image("button_round", "#2B2F38CC", raycast=True),
                {"type": "Button", "onClick": [action("Canvas/Settings", "UISettingsScreen", "Show")]}],
               [ui("Icon", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (76, 76), [image("icon_settings")])])])])


def card_panel(holder, screen, title, colour, width, card_children, header_children=None, realtime=False,
               height=None):
    """A screen like the result screens, with a card of its own width; `height` makes it a centred card of that
    height (with a shadow) instead of one over the canvas height."""
    header = ui("Header", (0, 1), (1, 1), (0.5, 1), (0, 0), (0, HEADER_HEIGHT), [image(None, colour)], [
        ui("Title", (0, 0), (1, 1), size=(-40, 0), comps=[text(title, 64, "#FFFFFF")]), *(header_children or [])])
    return ui(holder.split("/")[-1], (0, 0), (1, 1), size=(0, 0), comps=[screen_animator(holder, realtime), screen], children=[
        ui("Panel", (0, 0), (1, 1), size=(0, 0),
           comps=[image(None, "#000000A0", raycast=True), {"type": "CanvasGroup"}], children=[
            *([ui("Shadow", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (8, -10), (width + 12, height + 8),
                  [image(None, "#00000055")])] if height else []),
            ui("Card", *(((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (width, height)) if height else
                         ((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (width, -CARD_MARGIN))),
               [image(None, "#F4F6F8")], [header, *card_children, *([card_edge()] if height else [])])])])


def close_button(holder, component, method="Hide"):
    return ui("Close", (1, 0.5), (1, 0.5), (0.5, 0.5), (-70, 0), (90, 90),
              [image("button_round", "#00000040", raycast=True),
               {"type": "Button", "onClick": [action(holder, component, method)]}],
              [ui("Label", (0, 0), (1, 1), size=(0, 0), comps=[text("X", 50)])])


def shop_tile(name, sprite_colour):
    """The shop's tile template: the skin's icon, its lock, the frame of the selected skin, the onboarding hint."""
    return node(name, comps=[
        rect((0, 1), (0, 1), (0, 1), (0, 0), (SHOP_TILE, SHOP_TILE)),
        image("button", sprite_colour, raycast=True), {"type": "Button", "onClick": [action(None, "UIShopItem", "SelectHero")]},
        {"type": "UIShopItem", "icon": "Icon", "HelperIcon": "Helper", "selectedFrame": "Frame", "lockIcon": "Lock"}],
        children=[
            ui("Frame", (0, 0), (1, 1), size=(0, 0), active=False, comps=[image("button", "#FFCC80")]),
            ui("Icon", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (120, 120), [image(None, "#FFFFFF")]),
            ui("Lock", (1, 0), (1, 0), (0.5, 0.5), (-26, 26), (44, 44), active=False, comps=[image("icon_lock")]),
            ui("Helper", (1, 1), (1, 1), (0.5, 0.5), (-22, -22), (48, 48), active=False,
               comps=[image("circle", "#E53935")],
               children=[ui("Mark", (0, 0), (1, 1), size=(0, 0), comps=[text("!", 36)])])])


def shop_tiles():
    write("templates/ui/shop_tile_hand.json", shop_tile("Colour Tile", "#FFFFFF"))
    write("templates/ui/shop_tile_card.json", shop_tile("Accessory Tile", "#FFFFFF"))


def shop_screen():
    holder = "Canvas/Shop"
    card = f"{holder}/Panel/Card"
    grid_width = SHOP_COLUMNS * SHOP_TILE + (SHOP_COLUMNS - 1) * 16

    def tab(name, x, label, colour):
        return button(name, (0.5, 1), (0.5, 1), (x, -190), (330, 90), label,
                      [action(holder, "UIShop", "ToggleSkinType")], colour=colour, font=40)

    def tiles(name, active):
        return ui(name, (0.5, 1), (0.5, 1), (0.5, 1), (-370, -250), (grid_width, 520), active=active, children=[
            ui("Content", (0, 0), (1, 1), size=(0, 0), comps=[
                {"type": "GridLayoutGroup", "cellSize": [SHOP_TILE, SHOP_TILE], "spacing": [16, 16],
                 "constraint": "FixedColumnCount", "constraintCount": SHOP_COLUMNS}])])
    screen = {"type": "UIShop", "panel": f"{holder}/Panel",
              "handShopItemPrefab": "templates/ui/shop_tile_hand", "cardShopItemPrefab": "templates/ui/shop_tile_card",
              "handScrollView": f"{card}/Colours", "handContent": f"{card}/Colours/Content",
              "handTabButton": f"{card}/Colours Tab",
              "cardScrollView": f"{card}/Accessories", "cardContent": f"{card}/Accessories/Content",
              "cardTabButton": f"{card}/Accessories Tab",
              "activeTabColour": "#FF9F1C", "inactiveTabColour": "#90A4AE",
              "buyButton": f"{card}/Buy", "adButton": f"{card}/Watch", "ownedButton": f"{card}/Equip",
              "counterLabel": f"{card}/Pages/Page", "counterLabelMax": f"{card}/Pages/Count",
              "specialAbilityDescription": f"{card}/Description/Text", "moneyLabel": f"{card}/Header/Balance/Amount",
              "descriptionBox": f"{card}/Description", "drivingControlsCanvas": "Canvas/Gameplay/Driving Controls",
              "shopDisplay": "Shop Stage"}
    return card_panel(holder, screen, "SHOP", "#FF9F1C", 1560, [
        tab("Colours Tab", -540, "COLOURS", "#90A4AE"),
        tab("Accessories Tab", -200, "ACCESSORIES", "#FF9F1C"),
        tiles("Colours", False),
        tiles("Accessories", True),
        ui("Display", (0.5, 1), (0.5, 1), (0.5, 1), (400, -160), (620, 350), [image("shop_display")]),
        ui("Pages", (0.5, 1), (0.5, 1), (0.5, 1), (400, -520), (340, 70), children=[
            button("Previous", (0, 0.5), (0, 0.5), (35, 0), (70, 70), "<",
                   [action(holder, "UIShop", "SetCharacter", -1)], colour="#90A4AE", sprite="button_round", font=40),
            ui("Page", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-40, 0), (70, 60), comps=[text("1", 40, "#2B2F38")]),
            ui("Of", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (40, 60), comps=[text("/", 40, "#2B2F38")]),
            ui("Count", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (40, 0), (70, 60), comps=[text("2", 40, "#2B2F38")]),
            button("Next", (1, 0.5), (1, 0.5), (-35, 0), (70, 70), ">",
                   [action(holder, "UIShop", "SetCharacter", 1)], colour="#90A4AE", sprite="button_round", font=40)]),
        ui("Description", (0.5, 0), (0.5, 0), (0.5, 0), (400, 190), (620, 110), active=False,
           comps=[image(None, "#E3E8EC")],
           children=[ui("Text", (0, 0), (1, 1), size=(-30, 0), comps=[text("", 30, "#2B2F38", bold=False)])]),
        button("Buy", (0.5, 0), (0.5, 0), (400, 100), (420, 120), "0", [action(holder, "UIShop", "OnClickBuy")],
               colour="#43A047", font=52, active=False),
        ui("Watch", (0.5, 0), (0.5, 0), (0.5, 0.5), (400, 100), (420, 120), active=False,
           comps=[{"type": "UIRVButton", "rewardedVariant": "RV_SHOP_UNLOCK"}], children=[
            ui("Button", (0, 0), (1, 1), size=(0, 0),
               comps=[image("button", "#1E88E5", raycast=True),
                      {"type": "Button", "onClick": [action(holder, "UIShop", "OnClickWatch")]}],
               children=[ui("Label", (0, 0), (1, 1), size=(0, 0), comps=[text("WATCH\n0/0", 38)])])]),
        button("Equip", (0.5, 0), (0.5, 0), (400, 100), (420, 120), "EQUIP", [action(holder, "UIShop", "OnClickOwned")],
               colour="#FF9F1C", font=52, active=False)],
        header_children=[
            ui("Balance", (0, 0.5), (0, 0.5), (0, 0.5), (40, 0), (360, 90), children=[
                ui("Coin", (0, 0.5), (0, 0.5), (0.5, 0.5), (40, 0), (70, 70), [image("coin")]),
                ui("Amount", (0, 0), (1, 1), pos=(50, 0), size=(-100, 0), comps=[text("0", 50, align="MiddleLeft")])]),
            close_button(holder, "UIShop")])


def silhouette_screen():
    holder = "Canvas/Unlock Progress"
    card = f"{holder}/Panel/Card"
    frame = f"{card}/Silhouette"
    screen = {"type": "UISilhouetteScreen", "panel": f"{holder}/Panel", "silhouetteDisplay": "Silhouette Stage",
              "Progress": f"{card}/Progress", "GetItButton": f"{card}/Get It",
              "continueButton": f"{card}/Continue/Label", "silhouetteFill": f"{frame}/Fill",
              "noobMeter": f"{card}/Tier/Meter"}
    return card_panel(holder, screen, "NEW TRUCK", "#1E88E5", CARD_WIDTH, [
        # Placed from the card's top: picture, progress, tier meter; the buttons from its bottom.
        ui("Silhouette", (0.5, 1), (0.5, 1), (0.5, 1), (0, -145), (540, 300), children=[
            ui("Shadow", (0, 0), (1, 1), size=(0, 0), comps=[image("silhouette_display", "#2B2F38")]),
            ui("Fill", (0, 0), (1, 1), size=(0, 0),
               comps=[{**image("silhouette_display"), "type": "Image", "fillMethod": "Horizontal", "fillAmount": 0}])]),
        ui("Progress", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -480), (800, 60), comps=[text("PROGRESS: 0%", 46, "#2B2F38")]),
        ui("Tier", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -565), (800, 70), children=[
            ui("Label", (0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (200, 60),
               comps=[text("TIER", 40, "#2B2F38", align="MiddleLeft")]),
            ui("Meter", (0, 0.5), (1, 0.5), (0.5, 0.5), (100, 0), (-220, 40), comps=[
                image(None, "#CFD8DC"),
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                 "fillRect": f"{card}/Tier/Meter/Fill"}],
               children=[ui("Fill", (0, 0), (1, 1), size=(0, 0), comps=[image(None, "#FF9F1C")])])]),
        button("Get It", (0.5, 0), (0.5, 0), (-215, 150), (420, 120), "\u25B6 GET IT",
               [action(holder, "UISilhouetteScreen", "OnClickGetIt")], colour="#43A047", font=50, active=False),
        button("Continue", (0.5, 0), (0.5, 0), (215, 150), (380, 110), "CONTINUE",
               [action(holder, "UISilhouetteScreen", "OnClickLoseIt")], colour="#78909C", font=46)])


def gift_screen():
    holder = "Canvas/Gift"
    card = f"{holder}/Panel/Card"
    screen = {"type": "UIGiftScreen", "panel": f"{holder}/Panel", "icon": f"{card}/Icon",
              "unlockTitle": f"{card}/Unlock Title"}
    return card_panel(holder, screen, "GIFT!", "#7E3FBF", 800, [
        ui("Unlock Title", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -210), (760, 80),
           comps=[text("NEW SKIN UNLOCKED", 46, "#2B2F38")]),
        ui("Icon", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 20), (260, 260), [image(None, "#FFFFFF")]),
        button("Claim", (0.5, 0), (0.5, 0), (0, 130), (380, 110), "NICE!",
               [action(holder, "UIGiftScreen", "Hide")], colour="#43A047", font=46)])


def new_world_screen():
    holder = "Canvas/New World"
    screen = {"type": "UINewWorldUnlock", "panel": f"{holder}/Panel"}
    # The map stays in view: only a banner at the bottom with the way on.
    return ui("New World", (0, 0), (1, 1), size=(0, 0), comps=[screen_animator(holder), screen], children=[
        ui("Panel", (0, 0), (1, 1), size=(0, 0), comps=[{"type": "CanvasGroup"}], children=[
            ui("Card", (0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (900, 260), [image(None, "#F4F6F8E6")], [
                ui("Title", (0.5, 1), (0.5, 1), (0.5, 1), (0, -20), (860, 90),
                   comps=[text("NEW WORLD UNLOCKED!", 56, "#2B2F38")]),
                button("Next", (0.5, 0), (0.5, 0), (0, 75), (380, 110), "PLAY",
                       [action(holder, "UINewWorldUnlock", "OnClickNext")], colour="#43A047")])])])


def music_volume(path):
    """The music volume under the toggles: a label and a slider from 0 to 1 (UIMusicVolume keeps the setting)."""
    slider = f"{path}/Slider"
    return ui("Music", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -495), (560, 100), comps=[image("button", "#E3E8EC")],
              children=[
        ui("Label", (0, 0), (0, 1), (0, 0.5), (30, 0), (200, 0), comps=[text("MUSIC", 40, "#2B2F38", align="MiddleLeft")]),
        ui("Slider", (1, 0.5), (1, 0.5), (1, 0.5), (-40, 0), (300, 60), comps=[
            image(None, "#00000000", raycast=True),
            {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "fillRect": f"{slider}/Track/Fill",
             "handleRect": f"{slider}/Handle"},
            {"type": "UIMusicVolume"}], children=[
            ui("Track", (0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 16), [image("button", "#B0BEC5")], [
                ui("Fill", (0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0), [image("button", "#1E88E5")])]),
            ui("Handle", (0, 0.5), (0, 0.5), (0.5, 0.5), (0, 0), (56, 56), [image("circle", "#1E88E5")])])])


def pause_screen():
    """The pause menu: its card pops on real time, since the game clock stands while it shows."""
    holder = "Canvas/Pause"
    return card_panel(holder, {"type": "UIPauseScreen", "panel": f"{holder}/Panel"}, "PAUSED", "#2B2F38", 700, [
        button("Resume", (0.5, 0), (0.5, 0), (0, 250), (460, 130), "\u25B6 RESUME",
               [action(holder, "UIPauseScreen", "Resume")], colour="#43A047", font=52),
        button("Restart", (0.5, 0), (0.5, 0), (0, 100), (460, 110), "RESTART",
               [action(holder, "UIPauseScreen", "Restart")], colour="#FF9F1C", font=46)], realtime=True, height=500)


def settings_screen():
    holder = "Canvas/Settings"
    card = f"{holder}/Panel/Card"
    screen = {"type": "UISettingsScreen", "panel": f"{holder}/Panel", "muteButton": f"{card}/Sound"}

    def toggle(name, y, label, comp, method, on_icon, off_icon):
        return ui(name, (0.5, 1), (0.5, 1), (0.5, 0.5), (0, y), (560, 120), comps=[
            image("button", "#E3E8EC", raycast=True), {"type": "Button", "onClick": [action(None, comp, method)]},
            {"type": comp, "icon": f"{card}/{name}/Icon", on_icon[0]: on_icon[1], off_icon[0]: off_icon[1]}],
            children=[ui("Icon", (0, 0.5), (0, 0.5), (0.5, 0.5), (70, 0), (90, 90), [image(on_icon[1])]),
                      ui("Label", (0, 0), (1, 1), pos=(60, 0), size=(-120, 0),
                         comps=[text(label, 46, "#2B2F38")])])
    return card_panel(holder, screen, "SETTINGS", "#2B2F38", 800, [
        toggle("Sound", -230, "SOUND", "UIMuteButton", "ToggleSound", ("soundOnIcon", "icon_sound_on"),
               ("soundOffIcon", "icon_sound_off")),
        toggle("Haptics", -370, "VIBRATION", "UIHapticsButton", "ToggleHaptics",
               ("hapticsOnIcon", "icon_haptics_on"), ("hapticsOffIcon", "icon_haptics_off")),
        music_volume(f"{card}/Music"),
        button("Consent", (0.5, 0), (0.5, 0), (0, 300), (560, 100), "PRIVACY CHOICES",
               [action(holder, "UISettingsScreen", "ShowConsent")], colour="#1E88E5", font=40),
        button("Privacy", (0.5, 0), (0.5, 0), (-145, 170), (270, 90), "PRIVACY",
               [action(holder, "UISettingsScreen", "OnPrivacyPolicyClicked")], colour="#78909C", font=34),
        button("Terms", (0.5, 0), (0.5, 0), (145, 170), (270, 90), "TERMS",
               [action(holder, "UISettingsScreen", "OnTermsOfUseClicked")], colour="#78909C", font=34)],
        header_children=[close_button(holder, "UISettingsScreen")])


def rating_screen():
    holder = "Canvas/Rating"
    card = f"{holder}/Panel/Card"
    stars = []
    for i in range(5):
        x = (i - 2) * 130
        stars.append(ui(f"Star {i}", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (x, 40), (115, 115),
                        [image("star", "#B0BEC5", raycast=True),
                         {"type": "Button", "onClick": [action(holder, "UIRatingScreen", "OnClickStar", i)]}],
                        [ui("Lit", (0, 0), (1, 1), size=(0, 0), active=False, comps=[image("star", "#FFC107")])]))
    screen = {"type": "UIRatingScreen", "panel": f"{holder}/Panel", "googlePlayID": GOOGLE_PLAY_ID,
              "filledStars": [f"{card}/Star {i}/Lit" for i in range(5)]}
    return card_panel(holder, screen, "ENJOYING THE GAME?", "#FFC107", 900, [
        ui("Question", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -210), (820, 80),
           comps=[text("HOW MANY STARS WOULD YOU GIVE IT?", 36, "#2B2F38")]),
        *stars,
        button("Rate", (0.5, 0), (0.5, 0), (190, 130), (320, 110), "RATE",
               [action(holder, "UIRatingScreen", "OnClickRate")], colour="#43A047", font=46),
        button("Later", (0.5, 0), (0.5, 0), (-190, 130), (320, 110), "LATER",
               [action(holder, "UIRatingScreen", "OnClickLater")], colour="#78909C", font=46)])


# ---------------------------------------------------------------- the world map
MAP_ORIGIN = (0, 300, 0)  # far above the courses: no level casts a shadow on it
WORLDS = [("Green Valley", 0, "#6CBF4B"), ("Desert Docks", 5, "#E0B46A"), ("Snow Port", 10, "#E8F0F6")]


def world_map():
    """Three islands on a sea far above the courses; the map camera looks at one world at a time."""
    root = "World Map"
    worlds, displays = [], []
    for i, (title, from_level, colour) in enumerate(WORLDS):
        x = i * 60
        name = f"World {i}"
        path = f"{root}/Container/{name}"
        worlds.append(node(name, (x, 0, 0), comps=[
            {"type": "UiWorldInfoDisplay", "title": f"{path}/Title Holder/Title",
             "levelNumber": f"{path}/Level Holder/Level", "unlockParticles": f"{path}/Unlock"}], children=[
            node("Island", (0, -1, 0), scale=(34, 2, 34), comps=[mesh("Cylinder", mat(colour, smooth=0.1))]),
            box("Depot", (-5, 2, -3), (8, 4, 6), "#B0BEC5"),
            box("Truck", (6, 1.2, 4), (2.4, 2.4, 6), "#E8402F", smooth=0.5),
            node("Title Holder", (0, 9, 0), children=[
                node("Title", comps=[{"type": "WorldLabel", "text": title.upper(), "characterSize": 3,
                                      "color": "#FFFFFF", "alignment": "MiddleCenter",
                                      "camera": f"{root}/Map Camera"}])]),
            node("Level Holder", (0, 6, 0), children=[
                node("Level", comps=[{"type": "WorldLabel", "text": "", "characterSize": 2,
                                      "color": "#FFE082", "alignment": "MiddleCenter",
                                      "camera": f"{root}/Map Camera"}])]),
            node("Unlock", (0, 4, 0), comps=[{
                "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 1.5,
                "rateOverTime": 0, "bursts": [{"time": 0, "count": 80}], "startLifetime": [1, 2],
                "startSpeed": [4, 9], "startSize": [0.3, 0.6], "startColor": "#FFD23F", "colorOverLifetime": True,
                "endColor": "#FF5E7E00", "gravityModifier": 0.4, "shape": "Sphere", "radius": 2, "seed": 7 + i}])]))
        worlds.append(node(f"Camera Target {i}", (x, 26, 34), (35, 180, 0)))
        displays.append({"displayName": title, "fromLevel": from_level, "infoDisplay": path,
                         "camTarget": f"{root}/Container/Camera Target {i}"})
    return node(root, MAP_ORIGIN, comps=[{"type": "LevelMapDisplay", "cam": f"{root}/Map Camera",
                                          "levelContainer": f"{root}/Container", "levelDisplays": displays}],
                children=[
        node("Map Camera", (0, 26, 34), (35, 180, 0), comps=[
            {"type": "Camera", "fieldOfView": 55, "depth": 5, "skyTopColour": "#4A90E2",
             "skyHorizonColour": "#DDEEFF", "fogColour": "#DDEEFF", "fogStart": 120, "fogEnd": 400}]),
        node("Container", children=[plane("Sea", (60, -1.5, 0), (60, 1, 40), "#3C8DD0"), *worlds])])
