/*
 * Keeps the archive entries of the hall as one JSON file each in a folder, and reads them back at
 * start. A write turns the entry into file content and a readable name that ends with the
 * identifier; that ending lets a later write find the earlier file, even when the date or name has
 * changed. At start the folder replaces the archive collection in memory, after being filled from
 * it if it did not exist. Write failures are reported on the console and not passed to the caller.
 */
#include "history.hpp"

#include "console.hpp"
#include "ids.hpp"

#include <algorithm>
#include <vector>

namespace zal {

namespace {

bool is_space(long cp) {
    return (cp >= 0x09 && cp <= 0x0d) || (cp >= 0x1c && cp <= 0x20) || cp == 0x85 || cp == 0xa0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Writes one code point as one to four bytes: 0x416 becomes 0xd0 0x96. It does not check the
// value, so callers must pass a valid code point.
void append_utf8(std::string& out, long cp) {
    auto c = static_cast<unsigned long>(cp);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

std::string text_form(const Json* value) {
    if (!value || !truthy(*value)) return "";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return "True";
    return dump(*value);
}

const std::string kJsonEnd = ".json";

// The identifier as a file name shows it: a ":" would name an alternate stream on Windows, so it
// is written "%3A" (a "%" is never part of an identifier).
std::string file_id(const std::string& id) {
    std::string out;
    for (char c : id) {
        if (c == ':') {
            out += "%3A";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Undoes file_id: "a%3Ab" becomes "a:b". A lower-case "%3a" is taken too, and any other "%" stays
// as it is.
std::string id_of_file_part(const std::string& part) {
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && part[i + 1] == '3' && (part[i + 2] == 'A' || part[i + 2] == 'a')) {
            out.push_back(':');
            i += 2;
        } else {
            out.push_back(part[i]);
        }
    }
    return out;
}

// The identifier a history file stands for: its "_archive" id, else the end of its name.
std::optional<std::string> file_identity(const std::string& file_name, const Json& content,
                                         Json& summary) {
    if (!content.is_object()) return std::nullopt;
    summary = Json::object();
    auto archive = content.find("_archive");
    if (archive != content.end() && truthy(*archive)) {
        if (!archive->is_object()) return std::nullopt;
        summary = *archive;
    }
    std::string id;
    auto given = summary.find("id");
    if (given != summary.end() && truthy(*given)) {
        if (!given->is_string()) return std::nullopt;
        id = given->get<std::string>();
    } else {
        // file_name must end in ".json", which json_files ensures for both callers.
        // "2024-05-01_Cup_a%3Ab.json" gives "a%3Ab" after the last "_", and so the id "a:b".
        std::string stem = file_name.substr(0, file_name.size() - kJsonEnd.size());
        auto cut = stem.rfind('_');
        id = id_of_file_part(cut == std::string::npos ? stem : stem.substr(cut + 1));
    }
    if (!valid_doc_id(id)) return std::nullopt;
    return id;
}

// A folder that is missing or cannot be opened gives an empty list.
std::vector<fs::path> json_files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = path_u8(it->path().filename());
        if (name.size() > kJsonEnd.size() && name.ends_with(kJsonEnd) && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes find and load go through the files in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Makes text fit for a file name: drops control characters and those Windows forbids, trims the
// ends and turns each run of spaces into one "_". "  Cup:  2024 " becomes "Cup_2024". The length
// counts code points, not bytes, and a run of spaces counts as one.
std::string safe_name(const Json* value, size_t length) {
    std::string text = text_form(value);
    std::vector<long> kept;
    for (size_t i = 0; i < text.size();) {
        long cp = decode_utf8(text, i);
        // An undecodable byte is skipped here, as the loop header does not advance i.
        if (cp < 0) {
            ++i;
            continue;
        }
        // Tabs and line breaks fall under 0x20, so they vanish and do not become "_".
        if (cp < 0x20 || cp == '\\' || cp == '/' || cp == ':' || cp == '*' || cp == '?' ||
            cp == '"' || cp == '<' || cp == '>' || cp == '|')
            continue;
        kept.push_back(cp);
    }
    size_t begin = 0, end = kept.size();
    while (begin < end && is_space(kept[begin])) ++begin;
    while (end > begin && is_space(kept[end - 1])) --end;
    std::string out;
    size_t count = 0;
    for (size_t i = begin; i < end && count < length; ++i, ++count) {
        if (is_space(kept[i])) {
            out.push_back('_');
            while (i + 1 < end && is_space(kept[i + 1])) ++i;
        } else {
            append_utf8(out, kept[i]);
        }
    }
    return out.empty() ? "bez_nazvaniya" : out;
}

// Date "2024-05-01", name "Cup A" and id "a:b" give "2024-05-01_Cup_A_a%3Ab.json". The id must
// stay last, because find matches the end of the name.
std::string history_file_name(const std::string& id, const Json& entry) {
    const Json* date = nullptr;
    const Json* name = nullptr;
    // Declared out here because date may point to it until the return.
    Json today;
    if (entry.is_object()) {
        auto d = entry.find("date");
        if (d != entry.end() && truthy(*d)) date = &*d;
        auto n = entry.find("name");
        if (n != entry.end()) name = &*n;
    }
    if (!date) {
        today = local_time_text("%Y-%m-%d");
        date = &today;
    }
    return safe_name(date, 12) + "_" + safe_name(name, 60) + "_" + file_id(id) + ".json";
}

// Lifts the members of "data" to the top level and gathers the rest under "_archive", where
// file_identity looks for the id. A "data" that is not an object is left out.
Json history_file_content(const Json& entry) {
    Json content = Json::object();
    Json summary = Json::object();
    for (const auto& [key, member] : entry.items()) {
        if (key == "data") {
            if (member.is_object()) {
                for (const auto& [k, v] : member.items()) content[k] = v;
            }
        } else {
            summary[key] = member;
        }
    }
    // Set last, so it replaces a member of "data" that has the same name.
    content["_archive"] = std::move(summary);
    return content;
}

HistoryFolder::HistoryFolder(fs::path folder) : folder_(std::move(folder)) {}

std::optional<fs::path> HistoryFolder::find(const std::string& id) const {
    // Files written before identifiers were made safe for Windows keep the ":" as it is.
    // Built by appending: `"_" + file_id(id)` trips a false -Wrestrict of GCC 12 at -O2.
    std::string ending = "_", as_given = "_";
    ending.append(file_id(id)).append(kJsonEnd);
    as_given.append(id).append(kJsonEnd);
    for (const auto& file : json_files(folder_)) {
        auto name = path_u8(file.filename());
        // The name is a cheap first test that spares reading and parsing the other files.
        if (!name.ends_with(ending) && !name.ends_with(as_given)) continue;
        // "x_a_b.json" also ends with "_b.json": only a file that stands for this entry counts,
        // so that another entry's file is never taken for it (and deleted).
        std::string text;
        Json content, summary;
        if (!read_file(file, text) || !parse_json(text, content)) continue;
        auto identity = file_identity(name, content, summary);
        if (identity && *identity == id) return file;
    }
    return std::nullopt;
}

void HistoryFolder::write(const Doc& doc) {
    if (doc.deleted()) {
        write_entry(doc.id, nullptr);
        return;
    }
    Json entry;
    // Text that does not parse leaves the present file as it is.
    if (!parse_json(doc.text, entry)) return;
    write_entry(doc.id, &entry);
}

void HistoryFolder::write_entry(const std::string& id, const Json* entry) {
    try {
        fs::create_directories(folder_);
        // Looked up before writing, since the new name may differ: an entry without a date takes
        // today's, so its file name changes from day to day.
        auto present = find(id);
        if (!entry) {
            if (present) fs::remove(*present);
            return;
        }
        fs::path target = folder_ / u8path(history_file_name(id, *entry));
        atomic_write(target, dump(history_file_content(*entry)));
        // The old file goes only after the new one is in place, and not when both have the same
        // name, which would delete what was just written.
        if (present && *present != target) fs::remove(*present);
    } catch (const std::exception& e) {
        say("Не удалось записать историю в папку arhiv: " + error_text(e));
    }
}

Collection HistoryFolder::load() const {
    Collection entries;
    for (const auto& file : json_files(folder_)) {
        std::string text;
        Json content, summary;
        if (!read_file(file, text) || !parse_json(text, content)) continue;
        auto id = file_identity(path_u8(file.filename()), content, summary);
        if (!id) continue;
        auto settings = content.find("settings");
        // A JSON file without settings is not taken as an entry.
        if (settings == content.end() || !truthy(*settings)) continue;
        auto part = [&](const char* name) {
            auto it = content.find(name);
            return it == content.end() ? Json::object() : *it;
        };
        // Starts from the summary, then sets id and data over it, so an id taken from the file
        // name also reaches the entry.
        Json entry = summary;
        entry["id"] = *id;
        entry["data"] = Json{{"settings", *settings}, {"athletes", part("athletes")}, {"cats", part("cats")}};
        entries.put(make_doc(Col::archive, *id, &entry));
    }
    return entries;
}

void HistoryFolder::merge_at_start(Hall& hall) {
    std::error_code ec;
    remove_leftovers(folder_, "", ".tmp");
    if (!fs::exists(folder_, ec)) {
        std::vector<DocPtr> existing;
        {
            // Only the pointers are gathered under the lock; the slow file writes follow without
            // it.
            Hall::Lock lock(hall);
            hall.col(Col::archive).append_to(existing);
        }
        for (const auto& doc : existing) write(*doc);
        // Needed when there was nothing to write: the folder then exists at the next start and
        // counts as the source.
        fs::create_directories(folder_, ec);
    }
    // Read from disk before the lock is taken, so the hall is held only for the exchange.
    Collection loaded = load();
    Hall::Lock lock(hall);
    hall.col(Col::archive) = std::move(loaded);
}

}  // namespace zal
