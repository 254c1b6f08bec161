"""The economy's scene objects: the skins catalogue, shop sets, tiers, vehicle unlocks and the coin purchases."""
from gen_common import *  # noqa: F401,F403

# How many heart icons the HUD shows (the most health a vehicle can have).
HEART_COUNT = 5


def catalogue():
    """The scene objects of the catalogue and the purchases, added to the game scene's root."""
    return []
