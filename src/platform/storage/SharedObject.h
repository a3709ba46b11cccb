// Persistent named stores (save data: "mySave", the joystick bindings "_jc-"+name). Opening a
// name gives the same object for the whole run; the first opening reads the disk (an unknown
// name opens empty). Entries are Dynamic values held as deep copies: set copies the value at that
// moment and every get yields a fresh copy, so neither side sees the other's later changes.
// flush() writes the whole store synchronously through StoreFile (atomic, checksummed, with a
// backup), each entry in the value form of StoreValue.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/storage/FlushResult.h"
#include "platform/storage/StoreFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::storage {

class SharedObject {
public:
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
    // Stores a deep copy. Any value is taken; one that has no stored form (an object, a function,
    // a list holding itself) makes the next flush fail with a text naming the key, until the entry
    // is replaced. Entries are never removed.
    void set(const std::string& key, const core::Dynamic& value);
    // A deep copy of the entry; null when the key is absent (has() tells the two apart).
    core::Dynamic get(const std::string& key) const;
    bool has(const std::string& key) const;
    // In the order keys were first stored.
    std::vector<std::string> keys() const;
    std::size_t size() const;

    FlushResult flush();
    // Why the disk copy could not be read when the store was opened; empty when it could.
    const std::string& loadError() const { return loadError_; }
    bool loadedFromBackup() const { return fromBackup_; }

    SharedObject(std::string name, StoreFile file);

private:
    std::string name_;
    StoreFile file_;
    core::StringMap entries_;
    std::string loadError_;
    bool fromBackup_ = false;
};

}  // namespace platform::storage
