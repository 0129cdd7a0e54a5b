// SPDX-License-Identifier: MIT
#include "library/part_reader.h"

#include <algorithm>
#include <cstdlib>

#include "library/part_library.h"
#include "model/strings.h"

namespace pavo {

namespace {

// Notes a part type that could not be loaded whole.
void note_part_problem(PartLibrary& parts, const std::string& type, const std::string& message) {
    parts.console.note_problem(design::ProblemKind::part_not_loaded, parts.path + type + ".pic",
                               type, message);
}

// Does the file of the part type lie inside the library folder? The type is a
// path below it (subfolders allowed, "." and ".." read as folders do); one
// whose ".." climbs above the library is not looked up.
bool type_stays_in_library(const std::string& type) {
    // Depth counts the folders entered below the library. "TTL/../7400" goes 1, 0, 1 and is
    // accepted; "A/../../B" goes 1, 0, -1 and is refused, although more names follow.
    int depth = 0;
    std::size_t begin = 0;
    while (begin <= type.size()) {
        std::size_t end = type.find_first_of("/\\", begin);
        if (end == std::string::npos) end = type.size();
        const std::string_view part(type.data() + begin, end - begin);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        begin = end + 1;
    }
    return true;
}

// Why a load stopped early.
enum class Abandon { none, full, other };

// One load_part call: the open file, its element budget and the slot cursor.
struct PartLoad {
    PartLibrary& parts;
    int k;
    // The element count from the file header; read_element stops there even if the file has more
    // records.
    int n_elements = 0;
    int elements_read = 0;
    bool file_ended = false;
    int version = 0;
    int shift_y = OLD_SHIFT_Y;

    LibraryTables& t() { return parts.tables; }
    PictureFile& pf() { return parts.picture; }
    PlistEntry& entry() { return parts.tables.plist[k]; }

    // Reads the next counted element record; false when none remain.
    bool read_element() {
        if (file_ended || elements_read >= n_elements) return false;
        if (!pf().read_record()) {
            file_ended = true;
            return false;
        }
        // Only records fetched here use up the count. read_text is handed the picture file alone,
        // so whatever it reads is not counted.
        ++elements_read;
        return true;
    }
    bool all_read() const { return file_ended || elements_read >= n_elements; }

    Element& slot(int i) {
        // The high mark is raised before the slot is handed out, so that abandon and clear_library
        // reach it later. Code that writes a slot has to get it through here; the index must
        // already be in range.
        t().lib_high = std::max(t().lib_high, i);
        return t().lib[i];
    }
    void set_text_shift(int i, int shift) {
        std::vector<std::int16_t>& shifts = parts.state.text_shift;
        // A zero beyond the end needs no entry, as text_shift reads missing ones as 0. Within the
        // vector it must be written, to replace the shift of an earlier text in that slot.
        if (shift == 0 && i >= static_cast<int>(shifts.size())) return;
        if (i >= static_cast<int>(shifts.size())) shifts.resize(static_cast<std::size_t>(i) + 1, 0);
        shifts[i] = w16(shift);
    }
    int text_shift(int i) const {
        const std::vector<std::int16_t>& shifts = parts.state.text_shift;
        return i < static_cast<int>(shifts.size()) ? shifts[i] : 0;
    }

    // Advances the slot cursor; false (after the message) when the table is full.
    bool next_lib_slot(int& j) {
        // The limit is tested before the step, so the cursor can reach LIB_SLOT_LIMIT + 1 and no
        // further.
        if (j <= LIB_SLOT_LIMIT) {
            ++j;
            return true;
        }
        parts.console.say("Library array full [push enter]\n");
        parts.console.wait_key();
        return false;
    }

    void add_power_pin(std::string text) {
        trim_blanks(text);
        // Texts beyond the table's 200 entries are dropped.
        if (t().power_pin_count >= POWER_PIN_SLOTS) return;
        t().power_pins[t().power_pin_count] = std::move(text);
        t().power_pin_count += 1;
    }

    // Ends a load that cannot be completed: the slots it wrote above lib_count
    // are emptied and the entry names no section, so its instances have no pins.
    void abandon(Abandon why) {
        // The noted message is whatever the console said last, so the caller must have printed the
        // reason and nothing after it.
        note_part_problem(parts, entry().name, parts.console.last_said());
        pf().file.close();
        int high = std::min(t().lib_high, LIB_SLOTS - 1);
        // Clearing starts above lib_count, which keeps the slots of earlier parts and of this
        // part's finished sections.
        for (int i = t().lib_count + 1; i <= high; ++i) t().lib[i].clear();
        if (why == Abandon::full) entry().record_count() = 0;
        entry().first_header() = 0;
        entry().last_section() = 0;
    }
};

// Splits at blanks, skipping empty words.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ') ++pos;
        // Trailing blanks leave an empty stretch at the end, which this test drops: "%pins 4  5 "
        // gives three words.
        if (pos > start) words.push_back(text.substr(start, pos - start));
    }
    return words;
}

}  // namespace

// Takes the larger of the two marks because an abandoned load writes slots that lib_count never
// covered. The counts of library slots, part types and power pins are not reset here.
void clear_library(LibraryTables& t) {
    int high = std::min<int>(std::max<int>(t.lib_count, t.lib_high), LIB_SLOTS - 1);
    for (int i = 0; i <= high; ++i) t.lib[i].clear();
    t.lib_high = 0;
    for (auto& entry : t.plist) entry.clear();
}

void prepare_lib_text(const PartLibrary& parts, std::string& text) {
    trim_blanks(text);
    bars_to_blanks(text);
    if (parts.no_pin_designators == 1) {
        // Starts at the second character, so a text that begins with a lower-case letter keeps it:
        // "12a" becomes "12", while "p?" stays whole and can still close unit 1.
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] >= 'a' && text[i] <= 'z') {
                text.resize(i);
                break;
            }
        }
    }
}

// Moves the point for unit 1 alone, because the copies for later units inherit the moved point.
// For "1,A" the comma is at index 1, so the shift is 2 * TEXT_CHAR_WIDTH.
int fix_pin_text(Element& slot, bool unit_one) {
    std::size_t comma = slot.name.find(',');
    int shift = 0;
    if (comma != std::string::npos && unit_one) {
        shift = TEXT_CHAR_WIDTH * static_cast<int>(comma + 1);
        slot.xu = w16(slot.xu + shift);
    }
    std::size_t semicolon = slot.name.find(';');
    // Done after the search for the comma, so that a converted semicolon is not taken for the
    // separator. Only the first one is changed.
    if (semicolon != std::string::npos) slot.name[semicolon] = ',';
    return shift;
}

void convert_old_element(Element& slot, int kind, int shift_x, int shift_y) {
    if (kind == KIND_DELETED) {
        slot.xu = 0;
        slot.yu = 0;
        return;
    }
    slot.xu = w16(slot.xu - shift_x);
    slot.yu = w16(slot.yu - shift_y);
    // These kinds have a second point to move as well; for the others xv and yv are left as read.
    if (kind == KIND_LINE || kind == KIND_BOX || kind == KIND_FILLED_BOX || kind == KIND_ARC) {
        slot.xv = w16(slot.xv - shift_x);
        slot.yv = w16(slot.yv - shift_y);
    }
}

// Builds one section per pass of the main loop: a header slot, unit 1 as read, then copies for the
// further units. lib_count moves on only after all units of a section are in place, so abandon can
// tell unfinished slots by their position above it. The header slot gives the unit count in its
// kind word, the slots of all units in xu, the section number in yv and the link to the next
// section in yu.
void load_part(PartLibrary& parts, int k) {
    PartLoad load{parts, k};
    LibraryTables& t = parts.tables;
    PictureFile& pf = parts.picture;
    PlistEntry& entry = t.plist[k];
    // Power-pin texts of all parts share one table; this start and the count stored at the end
    // mark out this part's share.
    const int power_first = t.power_pin_count;

    // Upper case is applied first because the name is part of the file path, and both the folder
    // check and the open must see the same spelling.
    to_upper_ascii(entry.name);
    if (!type_stays_in_library(entry.name)) {
        parts.console.say(format("Error in loading:%s%s (outside the library)\n",
                                 parts.path.c_str(), entry.name.c_str()));
        note_part_problem(parts, entry.name, parts.console.last_said());
        parts.console.wait_key();
        return;
    }
    if (!pf.file.open(parts.path + entry.name + ".pic", &parts.directories)) {
        parts.console.say(
            format("Error in loading:%s%s\n", parts.path.c_str(), entry.name.c_str()));
        note_part_problem(parts, entry.name, parts.console.last_said());
        parts.console.wait_key();
        return;
    }
    ++parts.record.design.part_files_read;
    // A file shorter than its header reads as an empty part.
    pf.read_record();
    PictureHeader header = decode_header(pf.record);
    load.n_elements = header.element_count;
    load.version = header.version;
    load.shift_y = header.mode_word == 1 ? OLD_SHIFT_Y_MODE_1 : OLD_SHIFT_Y;
    entry.record_count() = header.element_count;
    entry.first_header() = w16(t.lib_count + 1);
    int last_section = 0;
    // The record after the header is read and passed over without counting as an element.
    pf.read_record();

    bool nested_part = false;
    for (;;) {
        // Slot h is kept back for the header, which can be filled only once the unit's size and
        // the unit count are known.
        const int h = t.lib_count + 1;
        int j = h + 1;
        if (j >= LIB_SLOTS) {
            parts.console.say("Library array full [push enter]\n");
            parts.console.wait_key();
            load.abandon(Abandon::full);
            return;
        }

        // Unit 1, up to and including the "p?" text.
        bool got_p = false;
        // got_p is tested before read_element, so the record after "p?" is not consumed here but
        // left for the unit count.
        while (!got_p && load.read_element()) {
            Element& e = load.slot(j);
            e.clear();
            pf.read_head(e);
            // The slot may still have a shift from a part loaded there before.
            load.set_text_shift(j, 0);
            if (e.kind == KIND_TEXT) {
                std::string text = pf.text_field();
                prepare_lib_text(parts, text);
                got_p = text.starts_with("p?");
                e.name = std::move(text);
                load.set_text_shift(j, fix_pin_text(e, true));
            } else {
                e.yv = pf.word(8);
                e.ref = pf.word(10);
                e.aux = pf.word(12);
                e.tag = pf.word(14);
            }
            if (load.version < 2) convert_old_element(e, e.kind, OLD_SHIFT_X, load.shift_y);
            if (!load.next_lib_slot(j)) {
                load.abandon(Abandon::full);
                return;
            }
        }

        // The unit count record.
        int units = 1;
        bool got_count_record = false;
        std::string count_text;
        if (load.read_element()) {
            got_count_record = true;
            count_text = pf.text_field();
            // "p=4" gives 4 units. A record without "p=" is used up all the same and leaves one
            // unit.
            if (count_text.starts_with("p=")) units = std::atoi(count_text.c_str() + 2);
            if (units > MAX_UNITS) {
                parts.console.say("Too many parts/package [push enter]\n");
                parts.console.wait_key();
                load.abandon(Abandon::other);
                return;
            }
        }
        // A count below 1 (or no number) makes a one-unit section.
        if (units < 1) units = 1;

        Element& header_slot = load.slot(h);
        header_slot.clear();
        header_slot.set_kind_word(units);
        // j stands one past the last element. With h = 10 and elements in 11 to 13, j is 14 and
        // the size is 4, so a unit ends with one spare slot and unit 2 starts at 15.
        const int unit_size = j - h;

        // Pin numbers of units 2..n.
        int listed = 0;
        if (units >= 2) {
            int fill = 0;
            for (int r = 0; r < units - 1; ++r) {
                std::string text;
                // When the elements run out the text stays empty, fails the "%pins" test and
                // abandons the load.
                if (load.read_element()) text = read_text(pf);
                parts.state.pins_text = text;
                if (!text.starts_with("%pins")) {
                    parts.console.say(format("Format error in part %s\n", entry.name.c_str()));
                    parts.console.wait_key();
                    load.abandon(Abandon::other);
                    return;
                }
                std::vector<std::string> words = split_words(text);
                // The leading "%pins" is not a number. The value of the last record remains and
                // serves as the stride in the copies below, which relies on all records listing
                // equally many numbers.
                listed = static_cast<int>(words.size()) - 1;
                for (std::size_t w = 1; w < words.size(); ++w) {
                    // Numbers beyond the list's 100 entries are dropped, long ones cut.
                    if (fill >= PIN_NUMBER_SLOTS) break;
                    parts.state.pin_number_list[fill++] = left_chars(words[w], PIN_NUMBER_CHARS);
                }
            }
        }

        // Units 2..n: copies of unit 1 with the listed pin numbers.
        for (int u = 2; u <= units; ++u) {
            int m = 0;
            for (int s = 0; s < unit_size; ++s) {
                // With h = 10 and a size of 4, unit 2 fills slots 15 to 18 and unit 3 slots 19 to
                // 22.
                int dst = h + 1 + (u - 1) * unit_size + s;
                if (dst >= LIB_SLOTS) {
                    parts.console.say("Library array full [push enter]\n");
                    parts.console.wait_key();
                    load.abandon(Abandon::full);
                    return;
                }
                const Element& src = t.lib[h + 1 + s];
                Element& d = load.slot(dst);
                d = src;
                // The copied point is already moved, so the copy needs the same shift for the
                // drawing to be given back as drawn.
                load.set_text_shift(dst, load.text_shift(h + 1 + s));
                d.name.clear();
                if (d.kind == KIND_TEXT) {
                    if (m < listed) {
                        // With 3 numbers per record, the second text of unit 3 has index (3 - 2) *
                        // 3 + 1 = 4, the second number of the second record.
                        int index = (u - 2) * listed + m;
                        std::string number =
                            index < PIN_NUMBER_SLOTS ? parts.state.pin_number_list[index] : "";
                        // Unless designators are off, the copy takes the last character of unit
                        // 1's text: number "4" with source "1a" gives "4a".
                        d.name = parts.no_pin_designators == 1 ? number
                                                               : number + right_chars(src.name, 1);
                        fix_pin_text(d, false);
                    } else {
                        // Texts after the listed numbers, such as the closing "p?", are the same
                        // in each unit.
                        d.name = src.name;
                    }
                    ++m;
                }
                // Serves only as the limit check; the advanced dst is thrown away, as the next
                // pass computes it afresh.
                if (!load.next_lib_slot(dst)) {
                    load.abandon(Abandon::full);
                    return;
                }
            }
        }

        // In a one-unit first section, a count record containing "=" is also kept as a power-pin
        // text.
        if (units == 1 && got_count_record && contains(count_text, "=") && last_section == 0)
            load.add_power_pin(count_text);

        header_slot.xu = w16(unit_size * units);
        t.lib_count = w16(h + unit_size * units);

        // The trailing window: power-pin texts, "%cont", a nested part.
        bool next_section = false;
        bool window_done = false;
        int passed = 0;
        for (; passed < TRAILING_WINDOW; ++passed) {
            if (load.all_read() || !load.read_element()) {
                header_slot.xv = END_MARK;
                window_done = true;
                break;
            }
            std::string text = pf.text_field();
            // The kind is saved now because read_text may replace the record in the buffer.
            std::uint8_t kind = pf.record[4];
            if (contains(text, "=") && last_section == 0) load.add_power_pin(text);
            if (text.starts_with("%cont")) {
                // With lib_count at 14 the link is 15 and lib_count becomes 15, so the next pass
                // puts its header in 16. read_section adds the same 1, so the two must change
                // together.
                header_slot.yu = w16(t.lib_count + 1);
                header_slot.yv = w16(last_section);
                last_section += 1;
                t.lib_count = w16(t.lib_count + 1);
                next_section = true;
                break;
            }
            if (kind == KIND_TEXT) read_text(pf);
            if (kind == KIND_PART) {
                nested_part = true;
                window_done = true;
                break;
            }
        }
        if (next_section) continue;
        header_slot.yv = w16(last_section);

        // The rest of the file is only scanned for a part element.
        if (!window_done && passed == TRAILING_WINDOW && !load.all_read()) {
            while (pf.read_record()) {
                // read_text leaves a continuation record in the buffer.
                std::uint8_t kind = pf.record[4];
                if (kind == KIND_TEXT) read_text(pf);
                if (kind == KIND_PART) {
                    nested_part = true;
                    break;
                }
            }
        }
        break;
    }

    pf.file.close();
    // Leaves one slot free behind the part, the same gap as between sections.
    t.lib_count = w16(t.lib_count + 1);
    // Sections are numbered from 0, so a part without "%cont" stores 0 and one with a single
    // "%cont" stores 1.
    entry.last_section() = w16(last_section);
    entry.no_nested_part() = nested_part ? 0 : 1;
    entry.power_first() = w16(power_first);
    entry.power_count() = w16(t.power_pin_count - power_first);
    // A count below 1 has still produced a section of one empty slot, so the entry stays usable
    // and the problem is only reported.
    if (load.n_elements < 1) {
        parts.console.say(format("part not found:%s\n", entry.name.c_str()));
        note_part_problem(parts, entry.name, parts.console.last_said());
        parts.console.wait_key();
    }
}

}  // namespace pavo
