// An invented quest list of our own, for the stand-in server, the pictures
// and the tests: twelve quests of five NPCs and one that starts by itself,
// in three regions and an event area, and one quest ("Harbour Lights",
// "3002") with a whole detail: texts with links, two NPCs, needs, rewards
// with picks and a chain of three. Its monsters and items are the stand-in
// world's, under their picture addresses ("/images/mob/…", "/images/item/…").
#pragma once

#include <optional>
#include <string_view>

#include "questtypes/questtypes.h"

namespace bd::questtypes {

// The quest with the whole detail.
inline constexpr std::string_view kInventedFull = "3002";

// InventedQuests is the list with its areas.
Answer InventedQuests();
// InventedDetail is one of its quests in detail; nullopt for another id.
std::optional<Detail> InventedDetail(std::string_view id);

}  // namespace bd::questtypes
