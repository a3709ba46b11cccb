// The sound-library editor's model (static): it edits one registered composite sound in place
// (its six curve coefficients per track), previews it at a normalised distance, and writes the
// edited sound's whole library back as an XML sound library. The facade sets `sound`; the editor's
// screens call the rest through the facade. Main thread only.
//
// Without an edited sound every operation acts as for a sound without tracks, and `export` writes
// nothing. The export's header lives here; its body walks the asset registry and sits beside it
// (../assets/VSEditExport.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class VSound;

class VSEdit {
public:
    struct State {
        // A sound of ResourceHandler's registry itself, so that every edit is heard at once.
        std::shared_ptr<VSound> sound;
        // Each library's text as it was read or last exported, by library file ("" for none):
        // what the edits in memory are measured against when the program ends.
        std::map<std::string, std::string> exported;
    };
    static State& state();
    static void resetStatics();

    // The number of tracks; 0 without an edited sound.
    static std::int32_t numTracks();
    // Letter "a" to "f" exactly, track 0 to numTracks() - 1; anything else changes nothing (false).
    static bool setCoefficient(const std::string& letter, std::int32_t track, double value);
    // The same tests; 0 when they fail or the coefficient list is shorter than the track.
    static double getCoefficient(const std::string& letter, std::int32_t track);
    // "INVALID" for an index not below the number of tracks; absent for a negative one or a file
    // name list shorter than the tracks.
    static std::optional<std::string> getFilename(std::int32_t track);
    // Every track at once, each at its curve's gain at x (near up to 1, far beyond, clamped 0..1,
    // volume factors left out) through VJukebox.multiPlaySFX with its default expiry and repeats.
    static void playVS(double x);

    // Writes "assets/data/" + fileName under the game directory atomically: every registered sound
    // of the edited sound's library, each track's six coefficients, its file name and, when not 1,
    // its volume factor. Refused, with nothing written: VE00 for a name that is not a plain file
    // name, VE02 when the file on disk holds assets this export would not write back, VE01 when
    // the file cannot be written (the old file stays whole). Registered by name as "export".
    static void exportLibrary(const std::string& fileName);

    // The library text exportLibrary writes (no file is touched); "" without an edited sound.
    static std::string libraryText();

    // Makes `sound` the edited one; the first time one of its library is edited, the library's
    // text is noted as what is on disk.
    static void edit(std::shared_ptr<VSound> sound);
    // Edits not yet exported are written to "assets/data/<library stem>.recovery.xml" (the
    // library's own file untouched; a copy already there is kept and the next free
    // "<stem>.recovery-2.xml", "-3", ... taken), traced with the path; the path, or "" when
    // nothing was unexported or the copy could not be written (traced too).
    static std::string keepUnexportedWork();
};
