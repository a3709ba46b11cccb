/*
 * Keeps named sets of values in memory and saves each set as one JSON body through StoreFile.
 * getLocal() returns the registered object, or reads the disk, validates the body with entriesOf()
 * and registers the result. From then on set() and get() work on memory alone, until flush()
 * writes every entry. The registry, directory and game name share one mutex, which does not cover
 * a store's own entries. It is not recursive, so getLocal() calls directory() only with the lock
 * released.
 */
#include "platform/storage/SharedObject.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/io/Files.h"
#include "platform/io/IoLog.h"
#include "platform/storage/StoreJson.h"
#include "platform/storage/StoreValue.h"

#include <map>
#include <mutex>

namespace platform::storage {

namespace {

struct Stores {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<SharedObject>> open;
    std::filesystem::path directory;
    std::string game = "orvint";
};

Stores& stores() {
    static Stores s;
    return s;
}

}  // namespace

SharedObject::SharedObject(std::string name, StoreFile file) : name_(std::move(name)), file_(std::move(file)) {}

void SharedObject::setDirectory(std::filesystem::path dir) {
    std::lock_guard lock(stores().mutex);
    stores().directory = std::move(dir);
}

std::filesystem::path SharedObject::directory() {
    std::lock_guard lock(stores().mutex);
    auto& s = stores();
    return s.directory.empty() ? io::Files::userDataDirectory(s.game) : s.directory;
}

void SharedObject::setGameName(std::string game) {
    std::lock_guard lock(stores().mutex);
    stores().game = std::move(game);
}

// Callers may still hold a forgotten store; a later getLocal() then makes a second, separate
// object for the same name. The directory and game name stay set.
void SharedObject::resetStatics() {
    std::lock_guard lock(stores().mutex);
    stores().open.clear();
}

namespace {

// The entries of a store's body, or core::Error saying why the body is not the named store's.
core::StringMap entriesOf(const nlohmann::ordered_json& body, const std::string& name) {
    const auto named = body.is_object() ? body.find("name") : body.end();
    if (named == body.end() || !named->is_string()) throw core::Error("the body names no store");
    if (named->get_ref<const std::string&>() != name) {
        throw core::Error("the body is the store \"" + named->get<std::string>() + "\", not \"" + name + "\"");
    }
    const auto entries = body.find("entries");
    if (entries == body.end() || !entries->is_object()) throw core::Error("entries are not in the store's form (no entries)");
    core::StringMap loaded;
    for (const auto& [k, v] : entries->items()) {
        // One bad entry refuses the whole body, so a store is never loaded in part. The key is
        // added to the message here because fromStored() gets only the value.
        try {
            loaded.set(k, StoreValue::fromStored(v));
        } catch (const core::Error& e) {
            throw core::Error("entries are not in the store's form (entry \"" + k + "\": " + e.what() + ")");
        }
    }
    return loaded;
}

}  // namespace

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    {
        // Held for the lookup only, so a slow disk read does not block the opening of other
        // stores.
        std::lock_guard lock(stores().mutex);
        auto it = stores().open.find(name);
        if (it != stores().open.end()) return it->second;
    }
    // Refuses the name before anything touches the disk. A body of another store, or of none, is
    // damage like any other: our writer names the store in every body.
    StoreFile file(directory(), name, [name](const nlohmann::ordered_json& body) { (void)entriesOf(body, name); });
    if (const std::size_t swept = file.removeStaleTemporaries(); swept > 0) {
        io::ioLog("Store \"" + name + "\": removed " + std::to_string(swept) +
                  " temporary file(s) that writes killed in earlier runs left behind");
    }
    auto store = std::make_shared<SharedObject>(name, file);
    core::StringMap loaded;
    // The check also does the loading. entriesOf() throws before the assignment, so a refused main
    // file leaves `loaded` empty and an accepted backup then fills it.
    auto read = file.read([&](const nlohmann::ordered_json& body) { loaded = entriesOf(body, name); });
    std::string problem = read.error;
    if (read.body) {
        store->entries_ = std::move(loaded);
        store->fromBackup_ = read.fromBackup;
    }
    // A problem can come with a body: when the main file fails and the backup is read, the entries
    // are filled and loadError_ is set too.
    if (!problem.empty()) {
        store->loadError_ = problem;
        if (store->fromBackup_) {
            io::ioLog("Store \"" + name + "\": " + problem + "; read the backup instead");
        } else {
            io::ioLog("Store \"" + name + "\" could not be read: " + problem + "; it opens empty");
        }
    }
    std::lock_guard lock(stores().mutex);
    // Another thread may have opened it meanwhile: keep the first.
    auto [it, inserted] = stores().open.emplace(name, store);
    // When another thread registered the name first, `it` points to its store and the one built
    // here is discarded.
    return it->second;
}

void SharedObject::set(const std::string& key, const core::Dynamic& value) { entries_.set(key, value.deepCopy()); }

core::Dynamic SharedObject::get(const std::string& key) const {
    const core::Dynamic* found = entries_.find(key);
    return found ? found->deepCopy() : core::Dynamic();
}

bool SharedObject::has(const std::string& key) const { return entries_.contains(key); }

std::vector<std::string> SharedObject::keys() const { return entries_.keys(); }

std::size_t SharedObject::size() const { return entries_.size(); }

// Converts all entries before touching the disk, so one value without a stored form leaves the
// saved files alone. A core::Error comes back as the result's text.
FlushResult SharedObject::flush() {
    StoreValue::Json stored = StoreJson::object(entries_.size());
    for (const auto& [key, value] : entries_) {
        try {
            if (!core::Utf8::isValid(key)) throw core::Error("a key that is not valid UTF-8 cannot be stored");
            StoreJson::append(stored, key, StoreValue::toStored(value));
        } catch (const core::Error& e) {
            return {false, "Store \"" + name_ + "\", entry \"" + key + "\": " + e.what()};
        }
    }
    StoreValue::Json body = StoreValue::Json::object();
    // entriesOf() compares this name at the next opening and refuses a body without it.
    body["name"] = name_;
    body["entries"] = std::move(stored);
    try {
        file_.write(body);
        // Disk and memory now agree, which settles any problem from the opening. A failed write
        // skips this and keeps the old report.
        loadError_.clear();
        fromBackup_ = false;
        return {true, {}};
    } catch (const core::Error& e) {
        return {false, e.what()};
    }
}

}  // namespace platform::storage
