// Indirect materials held by persons: 2,000 persons, 800 indirect items and 20,000 holdings,
// ten per person, each as issued (fromMainID 0) with its whole quantity still held. The first
// holdings are the hot ones the benchmark's clients share, with a large quantity each.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

constexpr int IndPersonBase = 9000000;     // HR_Personal.ID of the first person
constexpr int IndItemBase = 9000000;       // inv_items.ID of the first indirect item
constexpr int IndHoldingBase = 9000000;    // person_item_contents.id of the first holding
constexpr int IndPersons = 2000;
constexpr int IndItems = 800;
constexpr int IndHoldings = 20000;
constexpr int IndHotHoldings = 64;
constexpr double IndHotQuantity = 1000000;

// Call after RefCompany::Generate, once. One transaction, set-based.
void IndirectHoldings(db::Connection& conn);

} // namespace tarn::bench
