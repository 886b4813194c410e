// The one Java VM of a test process: started once with checked JNI, and
// everything it prints (its -Xcheck:jni warnings above all) kept for the
// test to read, so a test can fail on any complaint.
#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace checked_vm {

/// What the VM has printed since the test last cleared it.
inline std::string& output() {
    static std::string text;
    return text;
}

inline jint JNICALL capture(FILE*, const char* format, va_list args) {
    char buffer[1024];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length > 0) output() += buffer;
    return length;
}

/// The VM, started on the first call with `class_path` and the heap option
/// given ("-Xmx32m"); a process can have only one, so later calls return it.
inline JNIEnv* start(const std::string& class_path, const char* max_heap) {
    static JNIEnv* env = nullptr;
    static std::once_flag once;
    std::call_once(once, [&] {
        static std::string path_option = "-Djava.class.path=" + class_path;
        static std::string options_text[] = {"-Xcheck:jni", max_heap, "-XX:+UseSerialGC",
                                             "-XX:-UsePerfData", "-Xrs"};
        std::vector<JavaVMOption> options;
        options.push_back({path_option.data(), nullptr});
        for (std::string& text : options_text) options.push_back({text.data(), nullptr});
        static char hook_name[] = "vfprintf";
        options.push_back({hook_name, reinterpret_cast<void*>(&capture)});
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* created = nullptr;
        if (JNI_CreateJavaVM(&vm, &created, &args) != JNI_OK) {
            std::fprintf(stderr, "cannot start the Java VM with %s\n", path_option.c_str());
            std::abort();
        }
        env = static_cast<JNIEnv*>(created);
    });
    return env;
}

}  // namespace checked_vm
