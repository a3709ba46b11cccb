#include "com/quorbel/io/SoundReader.h"

#include "com/quorbel/io/mbs/MbsMusic.h"
#include "com/quorbel/models/Sound.h"

namespace com::quorbel::io {

models::ResourcePtr SoundReader::read(::mbs::core::MbsObject& record) {
    auto& music = static_cast<mbs::MbsMusic&>(record);
    const bool stream = music.getStream();
    const bool loop = music.getLoop();
    // Pan and volume stay as stored (50, 80): the channels, not the record, set what is heard.
    const double pan = music.getPan();
    const double volume = music.getVolume();
    std::string type = music.getType();
    return std::make_shared<models::Sound>(music.getId(), music.getName(), stream, loop, pan, volume, std::move(type),
                                           music.getAtlasID());
}

}  // namespace com::quorbel::io
