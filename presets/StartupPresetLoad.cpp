#include "presets/StartupPresetLoad.h"

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolderLock.h"
#include "presets/PresetRewriting.h"

void loadStartupPreset (PluginProcessor& processor)
{
    {
        // The folder first, so that even the first start holds the lock while it creates Default.
        processor.presetFolder.createDirectory();
        const PresetFolderLock lock (processor.presetFolder);
        const auto list = listPresetFiles (processor.presetFolder, FolderScan::removeStaleTemporaryFiles);
        processor.presetList = arrangePresetList (ensureDefaultPreset (processor, list));
    }

    // An absent entry reads "Invalid Tree!!", whose integer value 0 selects Default.
    const int index = (int) processor.getExtraValue (qd_k735_presetindex, extraType);
    const auto data = loadPresetData (processor.presetList, index);
    if (data.isEmpty())
        return;

    processor.setStateInformation (data.getData(), (int) data.getSize());
    processor.getStateInformation (processor.compareStateA);
    processor.getStateInformation (processor.compareStateB);
    processor.compareSlot = 0;
}
