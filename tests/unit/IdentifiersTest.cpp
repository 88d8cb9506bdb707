/*
 * Compares the product constants and the identifier texts with spelled-out literals, so a text
 * changed on one side only fails a test.
 */
#include "core/Identifiers.h"

#include <gtest/gtest.h>

TEST (Identifiers, ProductAndStateConstants)
{
    EXPECT_EQ (productName, "K735 Ondrel");
    EXPECT_EQ (presetExtension, ".K735Preset");
    // The length is a constant of its own and has to follow any change to the extension: one dot
    // and ten characters make 11.
    EXPECT_EQ (presetExtensionLength, 11);
    EXPECT_EQ (presetExtensionLength, presetExtension.length());
    EXPECT_EQ (juce::String (".K735Preset").dropLastCharacters (presetExtensionLength), "");
    EXPECT_EQ (stateType, "K735");
    EXPECT_EQ (extraType, "EXTRA");
}

// Stored states and preset files carry these texts.
TEST (Identifiers, NonParameterTexts)
{
    // Entry i here belongs to entry i of texts, so a new identifier goes into both lists at the
    // same position.
    const juce::String* ids[] = {
        &qd_k735_eq1stpfreq_sldr, &qd_k735_eq2stpfreq_sldr, &qd_k735_eq3stpfreq_sldr, &qd_k735_eq4stpfreq_sldr,
        &qd_k735_txemutype_sldr,  &qd_k735_txemu_sldr,      &qd_k735_version,         &qd_k735_presetindex,
        &qd_k735_presetname,      &qd_k735_reddotstate,     &qd_k735_width,           &qd_k735_height,
        &qd_k735_iometermode_btn, &qd_k735_showspectrum_btn, &qd_k735_iirrange_sldr,  &qd_k735_glabel_btn,
    };
    const char* texts[] = {
        "qd_k735_eq1stpfreq_sldr", "qd_k735_eq2stpfreq_sldr", "qd_k735_eq3stpfreq_sldr", "qd_k735_eq4stpfreq_sldr",
        "qd_k735_txemutype_sldr",  "qd_k735_txemu_sldr",      "qd_k735_version",         "qd_k735_presetindex",
        "qd_k735_presetname",      "qd_k735_reddotstate",     "qd_k735_width",           "qd_k735_height",
        "qd_k735_iometermode_btn", "qd_k735_showspectrum_btn", "qd_k735_iirrange_sldr",  "qd_k735_glabel_btn",
    };
    // Stops a build in which only one list has grown; a swapped pair shows up in the loop instead.
    static_assert (std::size (ids) == std::size (texts));

    for (size_t i = 0; i < std::size (ids); ++i)
        EXPECT_EQ (*ids[i], texts[i]);
}
