"""Market messages to the client: the offers of one browse, in the layout of the profile's client version."""
from .wire import Writer

# The requests of the player's own offers: before client version 1281 as values of their own, from 1281 as the
# browse kinds 1 (history) and 2 (active offers); kind 3 names an item.
OLD_OWN_HISTORY, OLD_OWN_OFFERS = 0xFFFF, 0xFFFE
OWN_HISTORY, OWN_OFFERS, ITEM_BROWSE = 1, 2, 3
# Every offer of the demo world was made at this moment.
OFFER_TIME = 1700000000


def _offer(w, profile, request, counter, offer):
    w.u32(OFFER_TIME).u16(counter)
    if request in (OWN_HISTORY, OWN_OFFERS, OLD_OWN_HISTORY, OLD_OWN_OFFERS):
        # The demo world's things have no tiers, so no tier byte follows the id.
        w.u16(offer["item"])
    w.u16(offer["amount"])
    if profile.at_least(1281):
        w.u64(offer["price"])
    else:
        w.u32(offer["price"])
    if request in (OWN_HISTORY, OLD_OWN_HISTORY):
        w.u8(offer.get("state", 0))
    elif request not in (OWN_OFFERS, OLD_OWN_OFFERS):
        w.string(offer["player"])


def browse(profile, request, buy_offers, sell_offers):
    """`request`: the item id, or one of the own-offer requests of the profile's version."""
    w = Writer().u8(0xF9)
    if not profile.at_least(1281):
        w.u16(request)
    elif request in (OWN_HISTORY, OWN_OFFERS):
        w.u8(request)
    else:
        w.u8(ITEM_BROWSE).u16(request)
    for offers in (buy_offers, sell_offers):
        w.u32(len(offers))
        for counter, offer in enumerate(offers):
            _offer(w, profile, request, counter, offer)
    return w.bytes()
