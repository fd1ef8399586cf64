// Leaks planted on purpose, one per run, for the leak checker's own test
// (leak_check_test.py): what the sanitizer build's leak checker must report
// and what it must let pass with the project's suppressions.
//
//   leak_planted ours           a block our own code allocates and drops
//   leak_planted ours-in-loop   the same, from a callback of GLib's main loop
//                               (Qt's event loop on this desktop runs in it)
//   leak_planted <library>      a one-time allocation a system library makes
//                               on its own account and holds to the end:
//                               fontconfig, expat, freetype, dbus, gobject
//
// The libraries are loaded at run time: the test build links none of them.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void* Symbol(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_NOW);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
        return nullptr;
    }
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
        std::fprintf(stderr, "%s has no %s\n", library, name);
    return symbol;
}

template <typename Function>
Function Load(const char* library, const char* name)
{
    return reinterpret_cast<Function>(Symbol(library, name));
}

// The pointer is kept only in a volatile local that goes out of scope: the
// block is unreachable at exit.
__attribute__((noinline)) void PlantedLeakOfOurOwn()
{
    char* volatile block = new char[77];
    std::memset(block, 1, 77);
}

int PlantedLeakInGLibLoop()
{
    using Source = unsigned (*)(int (*)(void*), void*);
    using Iteration = int (*)(void*, int);
    auto idle = Load<Source>("libglib-2.0.so.0", "g_idle_add");
    auto iterate = Load<Iteration>("libglib-2.0.so.0", "g_main_context_iteration");
    if (idle == nullptr || iterate == nullptr)
        return 2;
    idle([](void*) -> int {
        PlantedLeakOfOurOwn();
        return 0;
    }, nullptr);
    iterate(nullptr, 0);
    return 0;
}

int PlantedLibraryLeak(const std::string& library)
{
    using Make = void* (*)();
    if (library == "fontconfig") {
        auto create = Load<Make>("libfontconfig.so.1", "FcPatternCreate");
        return create != nullptr && create() != nullptr ? 0 : 2;
    }
    if (library == "expat") {
        using Create = void* (*)(const char*);
        auto create = Load<Create>("libexpat.so.1", "XML_ParserCreate");
        return create != nullptr && create(nullptr) != nullptr ? 0 : 2;
    }
    if (library == "freetype") {
        using Init = int (*)(void**);
        auto init = Load<Init>("libfreetype.so.6", "FT_Init_FreeType");
        void* lib = nullptr;
        return init != nullptr && init(&lib) == 0 ? 0 : 2;
    }
    if (library == "dbus") {
        using Message = void* (*)(const char*, const char*, const char*, const char*);
        auto call = Load<Message>("libdbus-1.so.3", "dbus_message_new_method_call");
        return call != nullptr && call(nullptr, "/a", "b.c", "d") != nullptr ? 0 : 2;
    }
    if (library == "gobject") {
        // The type system's list of a type's children, which the caller
        // must free: GLib allocates it through its own allocator.
        using Children = unsigned long* (*)(unsigned long, unsigned*);
        auto children = Load<Children>("libgobject-2.0.so.0", "g_type_children");
        unsigned count = 0;
        // G_TYPE_OBJECT: the fundamental type 20, shifted by two.
        return children != nullptr && children(20 << 2, &count) != nullptr ? 0 : 2;
    }
    std::fprintf(stderr, "no planted leak named %s\n", library.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak_planted ours|ours-in-loop|<library>\n");
        return 2;
    }
    const std::string what = argv[1];
    if (what == "ours") {
        PlantedLeakOfOurOwn();
        return 0;
    }
    if (what == "ours-in-loop")
        return PlantedLeakInGLibLoop();
    return PlantedLibraryLeak(what);
}
