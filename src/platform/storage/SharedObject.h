// Persistent named stores (save data: "mySave", the joystick bindings "_jc-"+name). Opening a
// name gives the same object for the whole run; the first opening reads the disk (an unknown
// name opens empty). Entries are kept as snapshots in the store's value form (below), so every
// set copies the value at that moment and every get yields a fresh copy. flush() writes the
// whole store synchronously through StoreFile (atomic, checksummed, with a backup).
//
// Value form (JSON): null, true/false, integers and strings as themselves; a float is
// {"f": number} ({"f": "nan"|"inf"|"-inf"} for the non-finite ones), a list {"a": [...]},
// a string-keyed map {"m": {...}} and an int-keyed map {"im": [[key, value], ...]}. So an int
// stays an int and 1.0 stays a float across a save. The Dynamic adapter converts to this form.
#pragma once

#include "platform/storage/StoreFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::storage {

struct FlushResult {
    bool written = false;
    std::string error;  // set when the write failed; the entries stay for the next flush
};

class SharedObject {
public:
    using Value = nlohmann::ordered_json;

    // Raises core::Error for a refused name (StoreFile::isValidName). A store that cannot be
    // read is traced; it falls back to the backup, or opens empty with loadError() set and its
    // damaged files left in place until the next flush moves the main one aside.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);

    // Where the store files live: Files::userDataDirectory(game) unless set (tests).
    static void setDirectory(std::filesystem::path dir);
    static std::filesystem::path directory();
    static void setGameName(std::string game);
    // Forgets every open store, so the next getLocal reads the disk again (a new run, in tests).
    static void resetStatics();

    const std::string& name() const { return name_; }
    // Raises core::Error when the value is not in the value form.
    void set(const std::string& key, Value value);
    std::optional<Value> get(const std::string& key) const;
    bool has(const std::string& key) const;
    // In the order keys were first stored.
    std::vector<std::string> keys() const;
    std::size_t size() const;

    FlushResult flush();
    // Why the disk copy could not be read when the store was opened; empty when it could.
    const std::string& loadError() const { return loadError_; }
    bool loadedFromBackup() const { return fromBackup_; }

    static bool isValueForm(const Value& value);

    SharedObject(std::string name, StoreFile file);

private:
    std::string name_;
    StoreFile file_;
    Value entries_ = Value::object();
    std::string loadError_;
    bool fromBackup_ = false;
};

}  // namespace platform::storage
