#pragma once

// Binary interface of the stand-in AAX client. The AAX SDK cannot be had on this platform, so the
// AAX deliverable exports the entry points under their usual names with this small C interface of
// our own in place of the SDK's. The Linux host tests reach the plug-in through it.

#include <cstdint>

extern "C"
{
    typedef int32_t OndrelAaxResult; // 0 = success

    struct OndrelAaxDescription
    {
        const char* name;
        const char* vendor;
        const char* version;
        const char* category;
        const char* effectId;
        uint32_t manufacturerCode;
        uint32_t productCode;
        int32_t numParameters;
        int32_t mainBusChannels; // default width of the main input and output buses
    };

    // Made by ACFGetClassFactory; every call but process runs on the client's message thread.
    struct OndrelAaxFactory
    {
        uint32_t interfaceVersion;
        void* (*createInstance)();
        void (*destroyInstance) (void* instance);
        OndrelAaxResult (*prepare) (void* instance, double sampleRate, int32_t maxBlockSize, int32_t numChannels);
        OndrelAaxResult (*process) (void* instance, float* const* channels, int32_t numChannels, int32_t numSamples);
        OndrelAaxResult (*processBypassed) (void* instance, float* const* channels, int32_t numChannels, int32_t numSamples);
        int32_t (*getLatencySamples) (void* instance);
        int32_t (*getNumParameters) (void* instance);
        // Copies text into buffer (NUL-terminated, cut to size); returns the full length.
        int32_t (*getHostFormatName) (void* instance, char* buffer, int32_t size);
        int32_t (*getParameterId) (void* instance, int32_t index, char* buffer, int32_t size);
        float (*getParameterNormalised) (void* instance, int32_t index);
        OndrelAaxResult (*setParameterNormalised) (void* instance, int32_t index, float value);
        // Writes the state chunk into buffer when it fits; returns its size in bytes.
        int32_t (*getState) (void* instance, void* buffer, int32_t size);
        OndrelAaxResult (*setState) (void* instance, const void* data, int32_t size);
        // The editor's view, at most one per instance; opening fails when the instance has no
        // editor or its view is open. With a native parent window the view is attached to it,
        // else it stays off the desktop. The view follows the editor's size; asking for the
        // size fails while no view is open.
        OndrelAaxResult (*openView) (void* instance, void* nativeParent);
        void (*closeView) (void* instance);
        OndrelAaxResult (*getViewSize) (void* instance, int32_t* width, int32_t* height);
    };

    enum : uint32_t
    {
        ondrelAaxInterfaceVersion = 2
    };

    typedef OndrelAaxResult (*OndrelAaxRegisterPluginFn) (void* host, const OndrelAaxDescription** description);
    typedef OndrelAaxResult (*OndrelAaxStartupFn) (void* host);
    typedef OndrelAaxResult (*OndrelAaxShutdownFn) (void* host);
    typedef OndrelAaxResult (*OndrelAaxGetSDKVersionFn) (uint64_t* version);
    typedef OndrelAaxResult (*OndrelAaxCanUnloadNowFn) (void* host);
    typedef OndrelAaxResult (*OndrelAaxGetClassFactoryFn) (void* host, const void* classId, const void* interfaceId, const OndrelAaxFactory** factory);
    typedef OndrelAaxResult (*OndrelAaxRegisterComponentFn) (void* host, uint32_t index, const OndrelAaxDescription** description);

    // The entry points, exported by the AAX deliverable.
    OndrelAaxResult ACFRegisterPlugin (void* host, const OndrelAaxDescription** description);
    OndrelAaxResult ACFRegisterComponent (void* host, uint32_t index, const OndrelAaxDescription** description);
    OndrelAaxResult ACFStartup (void* host);
    OndrelAaxResult ACFShutdown (void* host);
    OndrelAaxResult ACFGetSDKVersion (uint64_t* version);
    OndrelAaxResult ACFCanUnloadNow (void* host);
    OndrelAaxResult ACFGetClassFactory (void* host, const void* classId, const void* interfaceId, const OndrelAaxFactory** factory);
}
