/*
 * Plays the Java side for the game's JNI calls without a VM. The constructor fills a JNI function
 * table in which some entries act out the host activity and the others are traps that count a
 * misuse. An entry that needs its FakeHost finds it through the table's reserved0 word, so they
 * share one pending exception, local reference count and misuse count. A caller finds the class,
 * then a method id, then calls it; invoke() checks the class, id and result type before it reports
 * the call to on_call_.
 */
#include "driver/fake_host.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "app/host_activity.h"
#include "engine/log.h"

namespace {

struct HostMethod {
    const char* name;
    const char* signature;
};

// The host activity's methods, as the Java side declares them.
constexpr HostMethod host_methods[] = {
    {"isInterstitialAvailable", "()Z"},
    {"showInterstitial", "()V"},
    {"bannerEnabled", "()V"},
    {"showChartboostInterstitial", "()V"},
    {"showChartBoostRewardVideo", "()V"},
    {"showAppLovinInterstitial", "()V"},
    {"BackButtonClicked", "()V"},
};

// The function table starts with four reserved words; the JNI functions follow.
constexpr std::size_t reserved_slots = 4;
constexpr std::size_t table_slots = sizeof(JNINativeInterface_) / sizeof(void*);

using Trap = std::intptr_t(JNICALL*)(JNIEnv*);
// fill() writes traps by slot offset, which works only if the table divides evenly into pointers
// and a trap is as large as one.
static_assert(sizeof(JNINativeInterface_) % sizeof(void*) == 0);
static_assert(sizeof(Trap) == sizeof(void*));

#if defined(__clang__)
#define TRAP_ANY_TYPE __attribute__((no_sanitize("function")))
#else
#define TRAP_ANY_TYPE
#endif

// Adding a null char pointer to a std::string is undefined, so messages go through this.
const char* printable(const char* text) {
    return text != nullptr ? text : "(null)";
}

}  // namespace

// The JNI functions this host provides; every other table entry is a trap.
struct FakeHostJni {
    // One index serves both host_methods and the host's method ids, so the counts must agree.
    static_assert(std::size(host_methods) == FakeHost::method_count);

    static FakeHost& host(JNIEnv* env) {
        return *static_cast<FakeHost*>(env->functions->reserved0);
    }

    // Misuse is counted and logged but raises no Java exception, so the caller simply runs on.
    static void misuse(FakeHost& host, const char* what, const char* detail) {
        ++host.misuse_count_;
        engine::log("fake host: %s %s", what, detail);
    }

    // Real JNI forbids most calls while an exception is pending.
    static bool exception_pending(FakeHost& host, const char* function) {
        if (host.pending_exception_.empty()) return false;
        misuse(host, function, "called with a Java exception pending");
        return true;
    }

    // An id is the address of the method's entry in method_ids_, so index_of() can turn it back by
    // comparing addresses.
    static jmethodID id_of(FakeHost& host, int index) {
        return reinterpret_cast<jmethodID>(&host.method_ids_[index]);
    }

    static int index_of(FakeHost& host, jmethodID id) {
        for (int i = 0; i < FakeHost::method_count; ++i) {
            if (id_of(host, i) == id) return i;
        }
        // Null and the ids of another host end here, and invoke() reports them.
        return -1;
    }

    static jclass JNICALL find_class(JNIEnv* env, const char* name) {
        FakeHost& h = host(env);
        if (exception_pending(h, "FindClass")) return nullptr;
        if (name == nullptr || std::strcmp(name, host_activity_class_path) != 0) {
            // As in a real VM, a failed lookup leaves an exception pending; unless the caller
            // clears it, the next lookup or method call counts as misuse.
            h.pending_exception_ =
                std::string("java/lang/NoClassDefFoundError: ") + printable(name);
            return nullptr;
        }
        // The same pointer is handed out each time, but each lookup counts: two FindClass calls
        // need two DeleteLocalRef calls to get back to zero.
        ++h.live_local_refs_;
        return &h.activity_class_;
    }

    static jmethodID JNICALL get_static_method_id(JNIEnv* env, jclass clazz, const char* name,
                                                  const char* signature) {
        FakeHost& h = host(env);
        if (exception_pending(h, "GetStaticMethodID")) return nullptr;
        if (clazz != &h.activity_class_) {
            misuse(h, "GetStaticMethodID", "on a class this host never handed out");
            return nullptr;
        }
        // With has_methods off every name fails, as on a host that lacks the methods. The
        // signature must match too: showInterstitial with ()Z is not found.
        if (h.options_.has_methods && name != nullptr && signature != nullptr) {
            for (int i = 0; i < FakeHost::method_count; ++i) {
                if (std::strcmp(name, host_methods[i].name) == 0 &&
                    std::strcmp(signature, host_methods[i].signature) == 0) {
                    return id_of(h, i);
                }
            }
        }
        h.pending_exception_ = std::string("java/lang/NoSuchMethodError: ") + printable(name);
        return nullptr;
    }

    // One host method call; `result` is the JNI type letter the caller expects.
    static bool invoke(JNIEnv* env, jclass clazz, jmethodID id, char result, const char* function) {
        FakeHost& h = host(env);
        if (exception_pending(h, function)) return false;
        const int index = index_of(h, id);
        if (clazz != &h.activity_class_ || index < 0) {
            misuse(h, function, "with a class or method this host never handed out");
            return false;
        }
        const HostMethod& method = host_methods[index];
        // For ()Z the length is 3, so index 2 holds Z, and a void call on it is refused.
        if (method.signature[std::strlen(method.signature) - 1] != result) {
            misuse(h, function, "on a method with another result type");
            return false;
        }
        // The call is reported before the throw, so on_call_ hears of calls that fail on purpose
        // too.
        if (h.on_call_) h.on_call_(method.name);
        if (h.throwing_method_ == method.name) {
            h.pending_exception_ =
                std::string("java/lang/RuntimeException: ") + method.name + " failed on purpose";
            return false;
        }
        // Only a boolean method can answer true; the void entries ignore this result.
        return result == 'Z' && h.options_.ad_available;
    }

    // The C++ wrappers in jni.h pass variadic calls on to the V entry, while C code can call this
    // one, so each form is provided. The host's methods take no arguments, and extra ones are not
    // read.
    static void JNICALL call_static_void(JNIEnv* env, jclass clazz, jmethodID id, ...) {
        invoke(env, clazz, id, 'V', "CallStaticVoidMethod");
    }
    static void JNICALL call_static_void_v(JNIEnv* env, jclass clazz, jmethodID id, va_list) {
        invoke(env, clazz, id, 'V', "CallStaticVoidMethodV");
    }
    static void JNICALL call_static_void_a(JNIEnv* env, jclass clazz, jmethodID id, const jvalue*) {
        invoke(env, clazz, id, 'V', "CallStaticVoidMethodA");
    }

    static jboolean as_jboolean(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

    static jboolean JNICALL call_static_boolean(JNIEnv* env, jclass clazz, jmethodID id, ...) {
        return as_jboolean(invoke(env, clazz, id, 'Z', "CallStaticBooleanMethod"));
    }
    static jboolean JNICALL call_static_boolean_v(JNIEnv* env, jclass clazz, jmethodID id,
                                                  va_list) {
        return as_jboolean(invoke(env, clazz, id, 'Z', "CallStaticBooleanMethodV"));
    }
    static jboolean JNICALL call_static_boolean_a(JNIEnv* env, jclass clazz, jmethodID id,
                                                  const jvalue*) {
        return as_jboolean(invoke(env, clazz, id, 'Z', "CallStaticBooleanMethodA"));
    }

    static jboolean JNICALL exception_check(JNIEnv* env) {
        return as_jboolean(!host(env).pending_exception_.empty());
    }

    static void JNICALL exception_clear(JNIEnv* env) { host(env).pending_exception_.clear(); }

    static jthrowable JNICALL exception_occurred(JNIEnv* env) {
        FakeHost& h = host(env);
        if (h.pending_exception_.empty()) return nullptr;
        // The throwable is a new local reference the caller must delete; the exception itself
        // stays pending until ExceptionClear.
        ++h.live_local_refs_;
        return &h.pending_throwable_;
    }

    static void JNICALL delete_local_ref(JNIEnv* env, jobject ref) {
        FakeHost& h = host(env);
        if (ref == nullptr) return;
        if (ref != &h.activity_class_ && ref != &h.pending_throwable_) {
            misuse(h, "DeleteLocalRef", "of a reference this host never handed out");
            return;
        }
        if (h.live_local_refs_ == 0) {
            misuse(h, "DeleteLocalRef", "of a reference already deleted");
            return;
        }
        --h.live_local_refs_;
    }

    // Our references live as long as the host, so a global one is the same pointer.
    static jobject JNICALL new_global_ref(JNIEnv*, jobject ref) { return ref; }
    static void JNICALL delete_global_ref(JNIEnv*, jobject) {}

    // What an entry nobody should use does: says which one, and answers zero.
    // It stands in for functions of every JNI type: each takes the environment
    // first, which is all it reads, and a zero in the result register reads as
    // null, false or 0 to any integer or pointer result. The sanitizer's
    // function-type check is off for it for that reason.
    template <std::size_t Slot>
    TRAP_ANY_TYPE static std::intptr_t JNICALL trap(JNIEnv* env) {
        FakeHost& h = host(env);
        ++h.misuse_count_;
        engine::log("fake host: JNI function %zu is not provided", Slot);
        return 0;
    }

    template <std::size_t... Index>
    static constexpr std::array<Trap, sizeof...(Index)> traps(std::index_sequence<Index...>) {
        // Index 0 gives the trap for slot 4, the first one after the reserved words.
        return {&trap<Index + reserved_slots>...};
    }

    static void fill(FakeHost& h, JNINativeInterface_& table) {
        static constexpr auto all_traps =
            traps(std::make_index_sequence<table_slots - reserved_slots>());
        auto* slots = reinterpret_cast<unsigned char*>(&table);
        // Traps go in first and the provided functions overwrite theirs below; the other way round
        // the traps would replace them. memcpy copies the pointer bits whatever function type the
        // slot has.
        for (std::size_t i = 0; i < all_traps.size(); ++i) {
            std::memcpy(slots + (reserved_slots + i) * sizeof(void*), &all_traps[i], sizeof(Trap));
        }
        table.reserved0 = &h;
        table.FindClass = &find_class;
        table.GetStaticMethodID = &get_static_method_id;
        table.CallStaticVoidMethod = &call_static_void;
        table.CallStaticVoidMethodV = &call_static_void_v;
        table.CallStaticVoidMethodA = &call_static_void_a;
        table.CallStaticBooleanMethod = &call_static_boolean;
        table.CallStaticBooleanMethodV = &call_static_boolean_v;
        table.CallStaticBooleanMethodA = &call_static_boolean_a;
        table.ExceptionCheck = &exception_check;
        table.ExceptionClear = &exception_clear;
        table.ExceptionOccurred = &exception_occurred;
        table.DeleteLocalRef = &delete_local_ref;
        table.NewGlobalRef = &new_global_ref;
        table.DeleteGlobalRef = &delete_global_ref;
    }
};

FakeHost::FakeHost(Options options, std::function<void(std::string_view method)> on_call)
    : options_(options), on_call_(std::move(on_call)) {
    // The table now points back at this object, so the host must stay at this address while its
    // environment is in use.
    FakeHostJni::fill(*this, functions_);
    env_.functions = &functions_;
}

JNIEnv* FakeHost::env() {
    return &env_;
}

// The named method throws each time it is called until another name is set; a name outside
// host_methods matches nothing.
void FakeHost::throw_from(std::string method) {
    throwing_method_ = std::move(method);
}
