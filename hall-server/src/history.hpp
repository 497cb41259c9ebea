// The history of finished tournaments, one file per entry in arhiv/sorevnovaniya. The folder is
// the master copy: the collection is rebuilt from it at every start.
#pragma once

#include "files.hpp"
#include "store.hpp"

#include <optional>
#include <string>

namespace zal {

// A value made fit for a file name: forbidden characters and control characters removed, white
// space trimmed and runs of it turned into "_", cut to length characters; "bez_nazvaniya" when
// nothing is left.
std::string safe_name(const Json* value, size_t length = 60);

// The file name of an entry: date_name_id.json.
std::string history_file_name(const std::string& id, const Json& entry);

// The file content: the members of the entry's data at the top, the rest under "_archive".
Json history_file_content(const Json& entry);

class HistoryFolder : public ArchiveMirror {
public:
    explicit HistoryFolder(fs::path folder);

    // Brings the folder in line with one entry (a deletion when doc is deleted).
    void write(const Doc& doc) override;
    // The entry's present file, if any.
    std::optional<fs::path> find(const std::string& id) const;
    // Reads the whole folder into an archive collection.
    Collection load() const;
    // At start: mirrors the entries of a data file into a folder that does not exist yet, then
    // replaces the collection by what the folder holds.
    void merge_at_start(Hall& hall);

    const fs::path& folder() const { return folder_; }

private:
    void write_entry(const std::string& id, const Json* entry);
    fs::path folder_;
};

}  // namespace zal
