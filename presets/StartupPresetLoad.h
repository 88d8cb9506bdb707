#pragma once

class PluginProcessor;

// Run once while the processor is constructed, after its parameter tree and other members are
// built and before its timers start: scans the preset folder, creates Default when it is missing,
// orders the list and brings every file's index and name entries up to date, keeps the list in
// presetList, then loads the preset at the state's preset index (Default in a new processor).
// When a preset was loaded both compare slots take the resulting state and slot A is active.
void loadStartupPreset (PluginProcessor& processor);
