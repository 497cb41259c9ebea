/*
 * Turns write requests into stored changes in two stages. parse_items validates the JSON and
 * prepares the documents without the lock; apply_writes then takes the lock once for the whole
 * request and checks and applies the items one after another. A refused item is listed as denied
 * and does not stop the rest. Mirroring history documents waits until the lock is released.
 */
#include "writes.hpp"

#include "device_records.hpp"
#include "ids.hpp"

namespace zal {

namespace {

bool parse_item(const Json& raw, Item& out) {
    if (!raw.is_object()) return false;
    auto col = raw.find("col");
    auto id = raw.find("id");
    if (col == raw.end() || !col->is_string() || id == raw.end() || !id->is_string()) return false;
    auto c = col_from_name(col->get_ref<const std::string&>());
    const auto& id_text = id->get_ref<const std::string&>();
    if (!c || !valid_doc_id(id_text)) return false;
    auto val = raw.find("val");
    out.col = *c;
    // A missing val and a null one both mean deletion; any other value must be an object.
    if (val == raw.end() || val->is_null()) {
        out.val.reset();
    } else if (val->is_object()) {
        out.val = *val;
    } else {
        return false;
    }
    out.doc = make_doc(*c, id_text, out.val ? &*out.val : nullptr);
    return true;
}

// A settings write that carries the PIN mask back gets the stored PIN in its place.
const Item& keep_stored_pin(const Hall& hall, const Item& item, Item& restored) REQUIRES(hall.mu) {
    if (item.col != Col::meta || item.doc->id != "settings" || !item.val) return item;
    auto pin = item.val->find("adminPin");
    if (pin == item.val->end() || !pin->is_string() || pin->get_ref<const std::string&>() != kPinMask)
        return item;
    // The result refers either to the item passed in or to this scratch copy, which the next
    // masked write overwrites, so it must be used before the next call.
    restored = item;
    const Json* current = hall.settings();
    const Json* stored = nullptr;
    if (current && current->is_object()) {
        auto it = current->find("adminPin");
        if (it != current->end()) stored = &*it;
    }
    if (stored) {
        (*restored.val)["adminPin"] = *stored;
    } else {
        // With no stored PIN the mask is dropped, or "*" itself would become the PIN.
        restored.val->erase("adminPin");
    }
    // The document was prepared from the masked value, so its texts have to be built again.
    restored.doc = make_doc(Col::meta, "settings", &*restored.val);
    return restored;
}

}  // namespace

bool parse_items(std::string_view body, bool batch, std::vector<Item>& out) {
    Json parsed;
    if (!parse_json(body, parsed)) return false;
    const Json* list = nullptr;
    Json single;
    if (batch) {
        if (!parsed.is_object()) return false;
        auto it = parsed.find("items");
        if (it == parsed.end() || !it->is_array()) return false;
        list = &*it;
    } else {
        // A single write becomes a list of one, so both forms share the checks below.
        single = Json::array({std::move(parsed)});
        list = &single;
    }
    if (list->empty() || list->size() > kMaxItems) return false;
    out.clear();
    out.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        // On failure out is left partly filled and must not be used.
        if (!parse_item((*list)[i], out[i])) return false;
    }
    return true;
}

bool any_oversized(const std::vector<Item>& items) {
    for (const auto& item : items) {
        if (oversized(item.col, *item.doc)) return true;
    }
    return false;
}

WriteOutcome apply_writes(Hall& hall, const Requester& who, const std::vector<Item>& items, bool wake_later) {
    WriteOutcome outcome;
    Item restored;
    std::vector<DocPtr> archive;
    std::list<std::shared_ptr<Waiter>> waiters;
    // Declared outside the locked block, so that a turn taken inside it lasts until the function
    // returns, after the mirror has been written.
    std::unique_lock<std::mutex> order;
    ArchiveMirror* mirror = nullptr;
    {
        Hall::Lock lock(hall);
        outcome.save = hall.save_state();
        if (hall.closed()) {
            outcome.closed = true;
            outcome.rev = hall.rev();
            return outcome;
        }
        auto deny = [&](const Item& item) {
            std::string denied(col_name(item.col));
            denied += '/';
            denied += item.doc->id;
            outcome.denied.push_back(std::move(denied));
        };
        for (const auto& given : items) {
            // The PIN is put back before the permission check, so the rules judge the value that
            // would really be stored. It comes from the settings as they stand now, including a
            // change made by an earlier item of this request.
            const Item& item = keep_stored_pin(hall, given, restored);
            const Json* val = item.val ? &*item.val : nullptr;
            if (!allowed(who, item.col, item.doc->id, val, hall)) {
                deny(item);
                continue;
            }
            if (item.col == Col::devices && !item.doc->deleted() && !make_room_for_device(hall, item.doc->id)) {
                outcome.crowded = true;
                deny(item);
                continue;
            }
            hall.apply(item.col, item.doc);
            ++outcome.applied;
            if (item.col == Col::archive) archive.push_back(item.doc);
        }
        hall.trim_log();
        // When every item was denied the revision has not moved, so the polls go on waiting.
        if (outcome.applied) waiters = hall.take_waiters();
        outcome.rev = hall.rev();
        mirror = hall.archive_mirror();
        if (!archive.empty() && mirror) order = hall.archive_turn();
    }
    // Polls are woken before the history is mirrored, so they do not wait for those writes.
    if (wake_later) {
        outcome.to_wake = std::move(waiters);
    } else {
        wake_all(waiters);
    }
    if (order.owns_lock()) {
        for (const auto& doc : archive) mirror->write(*doc);
    }
    return outcome;
}

}  // namespace zal
