// The library's JNI side: the start hook the VM runs when it loads the
// library, and the native methods of org.littlesurgeon.game.NativeGame. Each
// call hands the calling thread's environment to the engine (the host calls
// go out on it) and lets no C++ exception reach the VM.
#include <jni.h>

#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "android/event_relay.h"
#include "android/frame_renderer.h"
#include "android/native_game.h"
#include "android/utf16.h"
#include "engine/jni_helper.h"

namespace {

using native_game::EventRelay;
using native_game::Game;

// The one game of the process, kept until the process ends: the VM never
// unloads a library it has loaded.
struct Library {
    std::recursive_mutex mutex;
    EventRelay relay;
    Game game{native_game::make_gles_renderer()};
    jobject listener = nullptr;  // a global reference
    jmethodID on_event = nullptr;
    JNIEnv* env = nullptr;  // of the call under way
};

Library& library() {
    static Library* instance = new Library();
    return *instance;
}

// The VM's strings are UTF-16; a broken sequence of the game's text becomes
// U+FFFD, so no text can upset the VM's string checks.
jstring java_string(JNIEnv* env, std::string_view text) {
    const std::u16string utf16 = native_game::utf16_of(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                          static_cast<jsize>(utf16.size()));
}

void tell_listener(std::string_view kind, std::string_view text) {
    Library& lib = library();
    JNIEnv* env = lib.env;
    if (!env || !lib.listener) return;
    jstring kind_text = java_string(env, kind);
    jstring event_text = kind_text ? java_string(env, text) : nullptr;
    if (event_text) env->CallVoidMethod(lib.listener, lib.on_event, kind_text, event_text);
    if (env->ExceptionCheck()) {
        // The listener's fault is not the game's: it goes on without this event.
        env->ExceptionClear();
        std::fprintf(stderr, "surgery: the listener threw on a %.*s event\n",
                     static_cast<int>(kind.size()), kind.data());
    }
    if (event_text) env->DeleteLocalRef(event_text);
    if (kind_text) env->DeleteLocalRef(kind_text);
}

// Runs one entry with the lock held and the caller's environment installed.
template <typename Body>
void enter(JNIEnv* env, const char* what, Body body) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    JNIEnv* outer = lib.env;
    lib.env = env;
    engine::JniHelper::set_env(env);
    try {
        body(lib);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "surgery: %s failed: %s\n", what, error.what());
    } catch (...) {
        std::fprintf(stderr, "surgery: %s failed\n", what);
    }
    lib.env = outer;
    if (outer) engine::JniHelper::set_env(outer);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    enter(env, "start", [env](Library& lib) {
        lib.relay.install();
        lib.game.start(env);
    });
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onSurfaceCreated(JNIEnv* env,
                                                                               jclass) {
    enter(env, "onSurfaceCreated", [](Library& lib) { lib.game.surface_created(); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onSurfaceChanged(JNIEnv* env, jclass,
                                                                               jint width,
                                                                               jint height) {
    enter(env, "onSurfaceChanged", [=](Library& lib) { lib.game.surface_changed(width, height); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onDrawFrame(JNIEnv* env, jclass) {
    enter(env, "onDrawFrame", [](Library& lib) { lib.game.draw_frame(); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onTouch(JNIEnv* env, jclass,
                                                                      jint action, jint pointer_id,
                                                                      jfloat x, jfloat y) {
    enter(env, "onTouch", [=](Library& lib) { lib.game.touch(action, pointer_id, x, y); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onKeyUp(JNIEnv* env, jclass,
                                                                      jint key_code) {
    enter(env, "onKeyUp", [=](Library& lib) { lib.game.key_up(key_code); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onPause(JNIEnv* env, jclass) {
    enter(env, "onPause", [](Library& lib) { lib.game.pause(); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_onResume(JNIEnv* env, jclass) {
    enter(env, "onResume", [](Library& lib) { lib.game.resume(); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_setAssetFolder(JNIEnv* env, jclass,
                                                                             jstring path) {
    enter(env, "setAssetFolder", [=](Library& lib) {
        if (!path) {
            lib.relay.emit("log", "asset folder refused: null");
            return;
        }
        const char* chars = env->GetStringUTFChars(path, nullptr);
        if (!chars) return;  // out of memory, with the VM's error pending for the caller
        std::string folder(chars);
        env->ReleaseStringUTFChars(path, chars);
        lib.game.set_asset_folder(std::move(folder));
    });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_setFixedStep(JNIEnv* env, jclass,
                                                                           jfloat seconds) {
    enter(env, "setFixedStep", [=](Library& lib) { lib.game.set_fixed_step(seconds); });
}

JNIEXPORT void JNICALL Java_org_littlesurgeon_game_NativeGame_setListener(JNIEnv* env, jclass,
                                                                          jobject listener) {
    enter(env, "setListener", [=](Library& lib) {
        if (lib.listener) env->DeleteGlobalRef(lib.listener);
        lib.listener = nullptr;
        lib.on_event = nullptr;
        lib.relay.set_sink({});
        if (!listener) return;
        jclass type = env->GetObjectClass(listener);
        lib.on_event =
            env->GetMethodID(type, "onGameEvent", "(Ljava/lang/String;Ljava/lang/String;)V");
        env->DeleteLocalRef(type);
        if (!lib.on_event) {
            // Not a listener after all: the VM's NoSuchMethodError goes back to the caller.
            return;
        }
        lib.listener = env->NewGlobalRef(listener);
        lib.relay.set_sink(&tell_listener);
    });
}

}  // extern "C"
