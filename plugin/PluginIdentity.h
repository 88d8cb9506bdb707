#pragma once

// Identity shared by both deliverables; the build passes the same values to JUCE's client layers
// (PluginIdentity.cpp checks that they agree).
namespace PluginIdentity
{
inline constexpr const char* name = "K735 Ondrel";
inline constexpr const char* vendor = "Ostrelka";
inline constexpr const char* version = "1.5.3";
inline constexpr const char* vst3Category = "Fx|EQ|Filter";
inline constexpr const char* manufacturerCode = "Vemo";
inline constexpr const char* pluginCode = "Zelq";
inline constexpr const char* aaxEffectId = "com.Ostrelka.K735Ondrel";
inline constexpr const char* aaxCategory = "EQ";
} // namespace PluginIdentity
