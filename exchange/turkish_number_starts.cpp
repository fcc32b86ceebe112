/*
 * Answers by table lookup how a Turkish number's first three digits decide its validity. The two
 * lists of starts are spread at compile time over a table of 1000 entries, one for each
 * three-digit start, and turkishStartOf() only reads it, so threads can share it without locks.
 */
#include "exchange/turkish_number_starts.h"

#include <array>
#include <cstddef>

namespace {

// The starts of libphonenumber 8.12's plan for Türkiye (fixed lines,
// mobiles, pagers, personal numbers, 0800, 0811, 0850, 0888, 0898, 0900).
constexpr std::string_view validStarts =
    "212 216 222 224 226 228 232 236 242 246 248 252 256 258 262 264 266 272 274 276 282 284 286 "
    "288 312 318 322 324 326 328 332 338 342 344 346 348 352 354 356 358 362 364 366 368 370 372 "
    "374 376 378 380 382 384 386 388 392 412 414 416 422 424 426 428 432 434 436 438 442 446 452 "
    "454 456 458 462 464 466 472 474 476 478 482 484 486 488 501 505 506 507 510 512 516 524 530 "
    "531 532 533 534 535 536 537 538 539 540 541 542 543 544 545 546 547 548 549 551 552 553 554 "
    "555 559 594 596 800 811 850 888 898 900";
constexpr std::string_view partlyValidStarts = "561 592";

using StartTable = std::array<TurkishStart, 1000>;

// "532" gives 5 * 100 + 3 * 10 + 2 = 532. Anything but digits would index outside the table.
constexpr std::size_t startIndex(std::string_view digits)
{
    return std::size_t(digits[0] - '0') * 100 + std::size_t(digits[1] - '0') * 10 +
           std::size_t(digits[2] - '0');
}

constexpr void mark(StartTable &table, std::string_view starts, TurkishStart kind)
{
    // Each start takes three digits and a blank, hence the step of 4; a doubled blank would shift
    // all later starts.
    for (std::size_t i = 0; i + 3 <= starts.size(); i += 4)
        table[startIndex(starts.substr(i, 3))] = kind;
}

constexpr StartTable startTable()
{
    StartTable table{};
    table.fill(TurkishStart::Invalid);
    mark(table, validStarts, TurkishStart::Valid);
    mark(table, partlyValidStarts, TurkishStart::PartlyValid);
    return table;
}

constexpr StartTable starts = startTable();

} // namespace

// Reads three characters without checking the length.
TurkishStart turkishStartOf(std::string_view national)
{
    return starts[startIndex(national)];
}
