#!/usr/bin/env python3
"""Writes trends-fixture.json: an invented trends answer of one realm and the
market days of its chart items, at the fixed time NOW (Unix ms). The items,
their ids, pictures and usual prices are the stand-in's item catalogue
(testdata/standin/items.json; pictures in testdata/standin/pictures/item), so
a name and its picture always agree. Deterministic: two runs write the same
file."""
import datetime
import json
import os
import random

NOW = 1_797_000_000_000
DAY = 86_400_000
rnd = random.Random(61)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "..", "..", "testdata", "standin", "items.json")) as f:
    CATALOGUE = {it["name"]: it for it in json.load(f)["items"]}
NAMES = [
    ("Snail Shell", "Etc"), ("Red Potion", "Use"), ("Ember Tail", "Etc"), ("Long Sword", "One-handed sword"),
    ("Mossy Bark", "Etc"), ("Pig's Ribbon", "Etc"), ("Work Gloves", "Gloves"), ("Blue Potion", "Use"),
    ("Orange Potion", "Use"), ("Elixir", "Use"), ("Ilbi Throwing-Stars", "Throwing star"), ("Maple Claymore", "Two-handed sword"),
    ("Dark Scroll for Gloves ATT 30%", "Scroll"), ("Scroll for Helmet DEF 60%", "Scroll"), ("Zakum Helmet", "Hat"),
    ("Pink Adventurer Cape", "Cape"), ("Steely Throwing-Knives", "Throwing star"), ("Brown Work Gloves", "Gloves"),
    ("Mana Elixir", "Use"), ("White Potion", "Use"), ("Octopus Leg", "Etc"), ("Jr. Necki Skin", "Etc"),
    ("Blue Snail Shell", "Etc"), ("Red Whip", "Whip"), ("Green Headband", "Hat"), ("Old Wooden Shield", "Shield"),
    ("Scroll for Shoes for DEX 10%", "Scroll"), ("Pan Lid", "Shield"), ("Yellow Umbrella", "One-handed sword"),
    ("Bamboo Hat", "Hat"), ("Sapphire Ore", "Etc"), ("Mithril Plate", "Etc"), ("Power Elixir", "Use"),
    ("Crimson Arcglaive", "Polearm"), ("Leather Purse", "Etc"), ("Stump Firewood", "Etc"),
]
# Every name is an item of the catalogue.
assert all(name in CATALOGUE for name, _ in NAMES), [n for n, _ in NAMES if n not in CATALOGUE]
DAYS = 14


def day(i):  # i days before NOW's UTC day
    d = datetime.datetime.fromtimestamp(NOW / 1000, datetime.timezone.utc).date() - datetime.timedelta(days=i)
    return d.isoformat()


items = []
for k, (name, cat) in enumerate(NAMES):
    iid = CATALOGUE[name]["id"]
    # The catalogue's usual price, moved a little (the first draw is kept so
    # that the later draws stay as they were).
    rnd.choice([40, 120, 900, 2_500, 18_000, 75_000, 420_000, 3_200_000])
    typical = max(1, CATALOGUE[name]["price"] * rnd.randint(8, 13) // 10)
    sales = rnd.randint(0, 180) if k % 7 else 0
    change = None if k % 9 == 8 else round(rnd.uniform(-35, 45), 2)
    spark = [max(0, int(typical * (1 + rnd.uniform(-0.2, 0.2)))) if rnd.random() > 0.12 else 0 for _ in range(7)]
    it = {"id": iid, "n": name, "i": "/images/item/%s.png" % iid, "g": cat, "p": typical,
          "s": sales, "u": sales * rnd.randint(1, 4), "m": sales * typical, "d": int(typical * 1.03),
          "b": typical, "w": sales * 6, "wu": sales * 11, "wm": sales * typical * 6, "k": spark,
          "l": int(typical * 0.94) if k % 5 else 0, "a": rnd.randint(0, 30), "o": int(typical * 1.1) if k % 4 else 0}
    if change is not None:
        it["c"] = change
    items.append(it)

# The most sold item, which a price chart without picks follows, has days.
items[1]["s"], items[1]["u"] = 240, 610

cats = ["Use", "Etc", "Scroll", "Hat", "Gloves"]
index = []
for c in cats:
    v = 100.0
    series = []
    for d in range(DAYS):
        v += rnd.uniform(-2.2, 2.4)
        series.append(None if (c == "Gloves" and d in (4, 5)) else round(v, 2))
    index.append({"name": c, "items": rnd.randint(2, 14), "sales": rnd.randint(20, 400), "index": series})

today_days = []
for d in range(DAYS - 1, -1, -1):
    today_days.append({"day": day(d), "sales": rnd.randint(40, 260), "mesos": rnd.randint(2, 90) * 1_000_000,
                       "new": rnd.randint(30, 200)})

deals = []
for k in range(9):
    it = items[k * 3 % len(items)]
    typical = it["p"]
    below = [31.5, 23.46, 48.2, 12.0, 30.0, 64.9, 18.3, 40.1, 27.7][k]
    unit = int(typical * (100 - below) / 100)
    kind = CATALOGUE[it["n"]]["type"]
    deals.append({"id": 9000 + k, "itemId": it["id"], "name": it["n"], "icon": it["i"], "type": kind,
                  "unit": unit, "price": unit, "bundle": 1, "qty": 1, "listedAt": NOW - (k + 1) * 540_000,
                  "typical": typical, "below": below, "kind": kind})

feed, sold = [], []
for k in range(16):
    it = items[(k * 5 + 1) % len(items)]
    units = [1, 5, 1, 1, 20, 1, 3, 1][k % 8]
    feed.append({"id": 7000 + k, "itemId": it["id"], "name": it["n"], "icon": it["i"], "cat": it["g"],
                 "price": it["p"] * units, "bundle": units, "qty": 1, "listedAt": NOW - k * 380_000 - 60_000,
                 "mapName": "Free Market <%d>" % (k % 7 + 1), "channel": k % 20 + 1, "typical": it["p"]})
    it2 = items[(k * 7 + 2) % len(items)]
    sold.append({"itemId": it2["id"], "name": it2["n"], "icon": it2["i"], "cat": it2["g"],
                 "soldAt": NOW - k * 450_000 - 120_000, "price": it2["p"], "bundle": 1, "units": units,
                 "total": it2["p"] * units, "typical": it2["p"]})

out_moves = []
for k in range(10):
    it = items[(k * 4 + 3) % len(items)]
    change = [18.4, -12.2, 33.0, -4.5, 9.9, -27.1, 5.5, 14.0, -8.8, 21.3][k]
    out_moves.append({"itemId": it["id"], "name": it["n"], "icon": it["i"], "price": int(it["p"] * 1.1),
                      "before": int(it["p"] * 1.1 / (1 + change / 100)), "change": change, "samples": 4 + k,
                      "source": "mapleledger", "link": "https://mapleledger.example/item/" + it["id"]})

trends = {
    "region": "NA", "server": "Scania", "builtAt": NOW - 100_000, "feedAt": NOW - 30_000,
    "today": {"sales": 2_318, "units": 7_904, "mesos": 412_600_000, "items": 611, "listed": 14_275, "new": 1_482,
              "stores": 389, "days": today_days},
    "items": items, "index": index, "deals": deals, "feed": feed, "sold": sold, "outMoves": out_moves,
    "outside": [{"source": "mapleledger", "title": "Maple Ledger", "link": "https://mapleledger.example/"},
                {"source": "other", "title": "Other Source", "link": "https://other.example/"}],
}

histories = {}
for it in items[:6]:
    # The days walk back from today's price, drawn towards the item's
    # typical price, so that the chart ends where the board says it is.
    days = []
    med = it["p"]
    for d in range(0, 90):
        if rnd.random() < 0.2:
            continue
        med = max(1, round(med * (1 + rnd.uniform(-0.08, 0.08)) + (it["p"] - med) * 0.2))
        o, c = round(med * rnd.uniform(0.9, 1.1)), round(med * rnd.uniform(0.9, 1.1))
        days.append({"day": day(d), "sales": rnd.randint(1, 30), "units": rnd.randint(1, 60), "mesos": med * 10,
                     "median": med, "min": int(min(o, c) * 0.9), "max": round(max(o, c) * 1.1), "open": o, "close": c})
    days.reverse()
    histories[it["id"]] = {"itemId": it["id"], "icon": it["i"], "days": days, "sales14": 30}

with open(os.path.join(here, "trends-fixture.json"), "w") as f:
    json.dump({"now": NOW, "trends": trends, "items": histories}, f, indent=1)
    f.write("\n")
