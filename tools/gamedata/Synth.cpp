/*
 * Turns a sound's key and value pairs into mono samples in two stages. The pairs are first
 * collected into settings and a list of notes, so keys may come in any order, and the checks that
 * span several keys run after the last one is read. The notes are then rendered one after another
 * into a single buffer, and only the noise state carries over from note to note.
 */
#include "Synth.h"

#include "Fields.h"

#include <cmath>
#include <set>

namespace gamedata {

namespace {

struct Note {
    double frequency, seconds;
};

double numberOf(const Value& v, const Where& w) {
    if (v.kind == Value::Kind::Int) return v.i;
    if (v.kind == Value::Kind::Float) return v.f;
    fail(w, "expected a number");
}

}  // namespace

Samples synthesize(const std::vector<std::pair<std::string, Value>>& synth, const Where& where) {
    std::string wave = "sine";
    double volume = 0.5, attack = 0.005, release = 0.05, slide = 0, rate = 22050;
    int64_t seed = 1;
    std::vector<Note> notes;
    // Minus one means the key was not given; 0 has to stay a real value for the frequency.
    double frequency = -1, duration = -1;
    for (auto& [k, v] : synth) {
        Where w{where.file, where.line, where.key + ".synth." + k};
        if (k == "wave") {
            static const std::set<std::string> waves = {"sine", "square", "triangle", "saw", "noise"};
            if (v.kind != Value::Kind::String || !waves.count(v.s))
                fail(w, "the wave is \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"");
            wave = v.s;
        } else if (k == "volume") volume = numberOf(v, w);
        else if (k == "attack") attack = numberOf(v, w);
        else if (k == "release") release = numberOf(v, w);
        else if (k == "slide") slide = numberOf(v, w);
        else if (k == "rate") rate = numberOf(v, w);
        else if (k == "seed") seed = static_cast<int64_t>(numberOf(v, w));
        else if (k == "frequency") frequency = numberOf(v, w);
        else if (k == "duration") duration = numberOf(v, w);
        else if (k == "notes") {
            if (v.kind != Value::Kind::List) fail(w, "expected an array of [frequency, seconds] notes");
            for (auto& n : v.list) {
                if (n.kind != Value::Kind::List || n.list.size() != 2) fail(w, "a note is [frequency, seconds]");
                notes.push_back(Note{numberOf(n.list[0], w), numberOf(n.list[1], w)});
            }
        } else {
            fail(w, "unknown synth key");
        }
    }
    // The single-note form becomes a list of one, so the rendering below knows only notes.
    if (frequency >= 0 || duration >= 0) {
        if (!notes.empty()) fail(where, "a synth has either frequency and duration or notes, not both");
        if (frequency < 0 || duration <= 0) fail(where, "a synth note needs a frequency and a duration");
        notes.push_back(Note{frequency, duration});
    }
    if (notes.empty()) fail(Where{where.file, where.line, where.key + ".synth"}, "a synth needs frequency and duration, or notes");
    if (rate != 22050 && rate != 44100) fail(Where{where.file, where.line, where.key + ".synth.rate"}, "the rate is 22050 or 44100");
    if (volume < 0 || volume > 1) fail(Where{where.file, where.line, where.key + ".synth.volume"}, "the volume is 0 to 1");
    for (auto& n : notes) {
        if (n.frequency < 0 || n.frequency > 20000 || n.seconds <= 0 || n.seconds > 600)
            fail(Where{where.file, where.line, where.key + ".synth"}, "a note has a frequency of 0 to 20000 Hz and lasts up to 600 s");
    }
    Samples out;
    out.rate = static_cast<int>(rate);
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (size_t k = 0; k < notes.size(); ++k) {
        const Note& n = notes[k];
        // A note of 0.5 s at 22050 gives 11025 samples.
        size_t count = static_cast<size_t>(std::llround(n.seconds * rate));
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            double t = i / rate;
            // The slide is in Hz and is reached at the end of the note: 440 with a slide of 100 is
            // at 490 halfway. It starts again with the next note.
            double f = n.frequency + slide * (t / n.seconds);
            // Summing the steps keeps the wave continuous while the frequency changes. Taking off
            // the floor holds the phase within one turn, also when a negative slide takes the
            // frequency below 0.
            phase += f / rate;
            phase -= std::floor(phase);
            double s;
            if (wave == "sine") s = std::sin(2 * M_PI * phase);
            else if (wave == "square") s = phase < 0.5 ? 1 : -1;
            else if (wave == "triangle") s = 4 * std::fabs(phase - 0.5) - 1;
            else if (wave == "saw") s = 2 * phase - 1;
            else {
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits divided by 2^23 run from 0 to just under 2, so the noise runs
                // from -1 to just under 1.
                s = (noise >> 8) / double(1 << 23) - 1;
            }
            // Each note fades in and out so that notes join without clicks.
            double env = 1;
            if (attack > 0 && t < attack) env = t / attack;
            double left = n.seconds - t;
            // The lower fade wins where the two overlap: in a note of 0.04 s with the default
            // fades, at 0.004 s the attack gives 0.8 and the release 0.036 / 0.05 = 0.72.
            if (release > 0 && left < release) env = std::min(env, left / release);
            out.mono.push_back(static_cast<float>(s * env * volume));
        }
    }
    return out;
}

}  // namespace gamedata
