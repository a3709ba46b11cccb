// "Simple Button": an actor of the game's screens as a push button with up, over and down looks,
// a centred label, a sound and a scene event on activation. The buttons of actor group 12 with a
// "Scroll Position" of 0 or more form the scene's keyboard menu, led by the one at position 0 (the
// master), which counts the members, holds the highlighted position in "Index" and moves it.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models {
class Font;
class Sound;
}  // namespace com::quorbel::models
namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_708_708_SimpleButton : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Simple Button";
    static constexpr std::int32_t GROUP = 12;

    Design_708_708_SimpleButton(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_SetToUp();
    void _customEvent_SetToDown();
    void _customEvent_SetToOver();
    void _customEvent_UpdateIndex();

    // The listeners' bodies (each first tests that the behaviour is enabled).
    void mousePress(std::int32_t state);
    void mouseEnter(std::int32_t state);
    void mouseLeave(std::int32_t state);
    void mouseReleased();
    void decrementPressed();
    void incrementPressed();
    void actionPressed();
    void draw(com::quorbel::graphics::G& g);
    // The start-up timers.
    void count();
    void findMaster();

    com::quorbel::ActorPtr getMaster() const { return master.lock(); }
    void setMaster(const com::quorbel::ActorPtr& actor) { master = actor; }

    bool _ButtonPressed = false;
    std::string _UpAnimation;
    std::string _DownAnimation;
    std::string _Label;
    std::shared_ptr<com::quorbel::models::Font> _LabelFont;
    std::string _SceneEvent;
    std::shared_ptr<com::quorbel::models::Sound> _ActionSFX;
    std::string _OverAnimation;
    bool _Over = false;
    double _ScrollPosition = -1;
    double _Index = 0;
    double _Tally = 0;
    bool _IsMaster = false;
    std::shared_ptr<com::quorbel::models::Sound> _OverSFX;
    std::string _DecrementIndex;
    std::string _IncrementIndex;
    std::string _ActionKey;
    std::string _UpEvent;
    std::string _DownEvent;
    std::string _OverEvent;

private:
    void sayTo(const com::quorbel::ActorPtr& actor, const char* event) const;
    void activate();
    // "Master", held weakly: the master holds its own actor, which owns this behaviour.
    std::weak_ptr<com::quorbel::models::Actor> master;
};

}  // namespace scripts
