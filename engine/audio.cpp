/*
 * Passes the game's static sound calls to one replaceable backend held in a process-wide slot. The
 * backends here play nothing: each call becomes an AudioCall that record() gives first to
 * on_call() and then to the observer. The recording subclass uses that hook to keep a bounded
 * queue of unread calls and a map of looping effects.
 */
#include "engine/audio.h"

namespace engine {
namespace {
// Never destroyed: screens stop their looping effects as they are released,
// which can be as late as the process winding down its statics.
std::unique_ptr<AudioBackend>& slot() {
    static auto* backend = new std::unique_ptr<AudioBackend>(std::make_unique<ObservedAudio>());
    return *backend;
}
}  // namespace

void ObservedAudio::record(AudioCall call) {
    on_call(call);
    if (observer) observer(call);
}

void ObservedAudio::play_music(const std::string& file, bool loop) {
    record({AudioCall::Op::play_music, file, loop, 0});
}
void ObservedAudio::pause_music() { record({AudioCall::Op::pause_music, {}, false, 0}); }
void ObservedAudio::resume_music() { record({AudioCall::Op::resume_music, {}, false, 0}); }

unsigned ObservedAudio::play_effect(const std::string& file, bool loop, float, float, float) {
    // Taken before the call is recorded, so an effect started from inside the observer gets the
    // next number.
    const unsigned id = next_id_++;
    record({AudioCall::Op::play, file, loop, id});
    return id;
}

void ObservedAudio::stop_effect(unsigned id) { record({AudioCall::Op::stop, {}, false, id}); }
void ObservedAudio::pause_all_effects() { record({AudioCall::Op::pause_all, {}, false, 0}); }
void ObservedAudio::resume_all_effects() { record({AudioCall::Op::resume_all, {}, false, 0}); }

void RecordingAudio::on_call(const AudioCall& call) {
    // One-shot effects stay out of the map because nothing reports their end; stopping one erases
    // nothing.
    if (call.op == AudioCall::Op::play && call.loop) looping_[call.id] = call.file;
    if (call.op == AudioCall::Op::stop) looping_.erase(call.id);
    // Making room first holds the queue at 256: the 257th unread call pushes out the first.
    if (unread_.size() == kKeptCalls) unread_.pop_front();
    unread_.push_back(call);
}

std::vector<AudioCall> RecordingAudio::take_calls() {
    std::vector<AudioCall> calls(unread_.begin(), unread_.end());
    unread_.clear();
    return calls;
}

void Audio::set_backend(std::unique_ptr<AudioBackend> backend) {
    // The old backend dies here, so references from backend() must not be kept across this call.
    slot() = backend ? std::move(backend) : std::make_unique<ObservedAudio>();
}
AudioBackend& Audio::backend() { return *slot(); }

void Audio::play_background_music(const std::string& file, bool loop) {
    backend().play_music(file, loop);
}
void Audio::pause_background_music() { backend().pause_music(); }
void Audio::resume_background_music() { backend().resume_music(); }
unsigned Audio::play_effect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    return backend().play_effect(file, loop, pitch, pan, gain);
}
void Audio::stop_effect(unsigned id) { backend().stop_effect(id); }
void Audio::pause_all_effects() { backend().pause_all_effects(); }
void Audio::resume_all_effects() { backend().resume_all_effects(); }

}  // namespace engine
