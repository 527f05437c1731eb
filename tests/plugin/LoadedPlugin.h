/*
 * Gives tests the plug-in's exported functions as typed pointers taken from the built library. The
 * constructor opens the library and looks up its exports by plain name, so a missing library or
 * symbol throws before a test can call anything.
 */
#pragma once

#include "plugin/ProducaoAutomatizada.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

// The built plug-in, loaded with dlopen as a host loads it, once per process.
class LoadedPlugin
{
public:
    static LoadedPlugin& instance()
    {
        // If the constructor throws, the next call tries to load again.
        static LoadedPlugin plugin;
        return plugin;
    }

    decltype(&::DBSync) DBSync;
    decltype(&::Ex_F_ProducaoAutomatizada) Ex_F_ProducaoAutomatizada;
    decltype(&::LibExit) LibExit;
    decltype(&::LibLastError) LibLastError;

private:
    LoadedPlugin() : handle(dlopen(PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            throw std::runtime_error(dlerror());
        resolve("DBSync", DBSync);
        resolve("Ex_F_ProducaoAutomatizada", Ex_F_ProducaoAutomatizada);
        resolve("LibExit", LibExit);
        resolve("LibLastError", LibLastError);
    }

    template <typename Function> void resolve(const char* name, Function& target)
    {
        // dlsym matches the name only; the signature comes from the header.
        target = reinterpret_cast<Function>(dlsym(handle, name));
        if (!target)
            throw std::runtime_error(std::string("no export ") + name);
    }

    void* handle;
};
