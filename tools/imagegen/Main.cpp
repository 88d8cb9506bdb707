// Draws every picture of the editor and writes it as a PNG file named after its resource.
// Usage: OndrelImageGen <output folder> <folder of the Roboto TrueType files>

#include "tools/imagegen/Drawing.h"
#include "tools/imagegen/Icons.h"
#include "tools/imagegen/Knobs.h"
#include "tools/imagegen/Panel.h"
#include "tools/imagegen/Sliders.h"

#include <iostream>
#include <map>

namespace
{
    using namespace imagegen;
    namespace L = imagegen::layout;

    // Returns null if the file is missing, unreadable or empty, so main can load the four faces
    // and test them together afterwards.
    juce::Typeface::Ptr loadTypeface (const juce::File& folder, const juce::String& fileName)
    {
        juce::MemoryBlock data;
        if (! folder.getChildFile (fileName).loadFileAsData (data) || data.getSize() == 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    // Size of a whole picture in pixels; for a strip that is the full stack, not one frame.
    struct Expected
    {
        int width, height;
    };

    // Pixel sizes of every picture; the frames of a strip stack vertically.
    const std::map<juce::String, Expected>& expectedSizes()
    {
        // The height of a strip is frame height times frame count: KB1 is 178 x 161 = 28658 and
        // SL1L is 236 x 92 = 21712. A change to a frame size or frame count in the drawing code
        // therefore needs the same change here, or main rejects the picture.
        static const std::map<juce::String, Expected> sizes {
            { "_K735_background", { 480, 1378 } }, { "_K735_background_long", { 1680, 1378 } },
            { "logo", { 512, 512 } }, { "Q_zoom", { 33, 1258 } },
            { "xOVER1", { 480, 1378 } }, { "xOVER2", { 480, 1378 } }, { "xOVER3", { 480, 1378 } }, { "xOVER4", { 480, 1378 } },
            { "ICON_bypass", { 45, 76 } }, { "ICON_phase", { 45, 76 } }, { "ICON_os", { 45, 76 } },
            { "ICON_dual_mono", { 45, 76 } }, { "PCT_flt_hicut", { 65, 76 } }, { "PCT_flt_locut", { 65, 76 } },
            { "PCT_shelf_low", { 63, 76 } }, { "PCT_shelf_high", { 63, 76 } }, { "PCT_step", { 45, 90 } },
            { "LED_green", { 120, 108 } }, { "LED_blue", { 120, 108 } }, { "ICON_Punch", { 45, 76 } },
            { "ICON_state_switch", { 80, 76 } }, { "ICON_state_copy", { 56, 152 } }, { "ICON_menu", { 46, 76 } },
            { "ICON_08_save", { 56, 76 } }, { "ICON_12_save_as", { 56, 76 } }, { "ICON_arrow_LEFT", { 22, 76 } },
            { "ICON_arrow_RIGHT", { 22, 76 } }, { "S_button", { 50, 48 } }, { "S_button_DRK", { 50, 48 } },
            { "ICON_03_delta", { 58, 76 } }, { "BTN_meter_mode_IN", { 69, 106 } }, { "BTN_meter_mode_OUT", { 69, 106 } },
            { "PCT_hpf_hammer_mode", { 56, 168 } }, { "PCT_hpf_hammer_mode_hold", { 56, 84 } },
            { "Q_button", { 26, 164 } }, { "ICONX_freq_spec", { 28, 50 } },
            { "KB1", { 177, 28658 } }, { "KB2", { 155, 25116 } }, { "KB3", { 143, 22862 } }, { "KB4", { 129, 20769 } },
            { "SL1L", { 124, 21712 } }, { "SL1D", { 124, 21712 } }, { "SL2L", { 119, 17548 } }, { "SL2D", { 119, 17548 } },
            { "SL3L", { 121, 14616 } }, { "SL3D", { 121, 14616 } }, { "SL4L", { 119, 13968 } }, { "SL4D", { 119, 13968 } },
            { "SL5L", { 124, 21712 } }, { "SL5D", { 124, 21712 } }, { "SL6L", { 119, 13968 } }, { "SL6D", { 119, 13968 } },
            { "SL7L", { 214, 9919 } }, { "SL7D", { 214, 9919 } }, { "SL8L", { 109, 8694 } }, { "SL8D", { 109, 8694 } },
            { "SL9L", { 109, 8694 } }, { "SL9D", { 109, 8694 } },
            { "KS1", { 100, 8954 } }, { "KS2", { 100, 8954 } }, { "KM1", { 105, 13755 } }, { "KM2", { 104, 13755 } },
            { "KNB_SCRW", { 70, 4760 } }, { "PCT_mode", { 120, 126 } },
        };
        return sizes;
    }

    // The curved sliders, one pair of strips each: SL1-SL4 the band gains LB to HB, SL5 high-pass,
    // SL6 low-pass, SL7 tremor, SL8 and SL9 the low and high shelf gains.
    std::vector<std::pair<juce::String, CurvedSlider>> curvedSliders()
    {
        const auto& bands = L::bands();   // HB, HMB, LMB, LB
        // The lit part of a gain slider starts at 0 dB. Its place on the slot depends on the
        // band's skew, so it is computed with the band's own value instead of being fixed at 0.5.
        const auto gain = [] (const L::Band& band, float w, float h, int frames)
        {
            return CurvedSlider { band.gain, w, h, 1.0f, L::Curve::bulgeRight, frames,
                                  L::proportion (0.0f, -12.0f, 12.0f, band.gainSkew), LitSpan::fromReference };
        };

        // The bands are listed from HB to LB but numbered from LB to HB, hence the falling index.
        // The 1/3 of the shelf gains is 0 on their range of -0.5 to 1, that is 0.5 / 1.5, and has
        // to agree with the shelf scale printed on the panel.
        return {
            { "SL1", gain (bands[3], 124, 236, 92) },
            { "SL2", gain (bands[2], 119, 214, 82) },
            { "SL3", gain (bands[1], 121, 203, 72) },
            { "SL4", gain (bands[0], 119, 194, 72) },
            { "SL5", { L::hpSelector, 124, 236, 1.0f, L::Curve::bulgeLeft, 92, 0.0f, LitSpan::fromReference } },
            { "SL6", { L::lpSelector, 119, 194, 1.0f, L::Curve::bulgeLeft, 72, 1.0f, LitSpan::toEnd } },
            { "SL7", { L::tremor, 214, 109, 0.8f, L::Curve::bulgeDown, 91, 0.0f, LitSpan::fromReference } },
            { "SL8", { L::lsGain, 109, 161, 1.0f, L::Curve::bulgeLeft, 54, 1.0f / 3.0f, LitSpan::fromReference } },
            { "SL9", { L::hsGain, 109, 161, 1.0f, L::Curve::bulgeRight, 54, 1.0f / 3.0f, LitSpan::fromReference } },
        };
    }

    // Returns false if the file cannot be opened or the encoder fails. The old file goes first
    // because a FileOutputStream on an existing file starts at its end, which would put the new
    // PNG behind the old bytes.
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }
}

int main (int argc, char* argv[])
{
    // A wrong call exits with 2; failures later in the run exit with 1.
    if (argc != 3)
    {
        std::cerr << "usage: OndrelImageGen <output folder> <font folder>\n";
        return 2;
    }

    // getChildFile resolves a relative argument against the working directory and takes an
    // absolute path as it is.
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    // The drawing code takes its typefaces from this shared object, so it has to be filled before
    // the first picture is drawn.
    auto& f = fonts();
    f.regular = loadTypeface (fontFolder, "Roboto-Regular.ttf");
    f.medium = loadTypeface (fontFolder, "Roboto-Medium.ttf");
    f.bold = loadTypeface (fontFolder, "Roboto-Bold.ttf");
    f.light = loadTypeface (fontFolder, "Roboto-Light.ttf");

    if (f.regular == nullptr || f.medium == nullptr || f.bold == nullptr || f.light == nullptr)
    {
        std::cerr << "OndrelImageGen: cannot read the Roboto fonts in " << fontFolder.getFullPathName() << "\n";
        return 1;
    }

    if (! outputFolder.createDirectory())
    {
        std::cerr << "OndrelImageGen: cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    // Starts from the icons and adds the other pictures by name; a name used twice would replace
    // the earlier picture without a message.
    std::map<juce::String, juce::Image> images = iconImages();
    images["_K735_background"] = panelBackground();
    images["_K735_background_long"] = wideBackground();
    images["logo"] = logoImage();
    images["Q_zoom"] = zoomScaleImage();
    // The overlays count from LB up like the sliders, so xOVER1 takes band index 3 and xOVER4
    // index 0.
    images["xOVER1"] = bandOverlay (3);
    images["xOVER2"] = bandOverlay (2);
    images["xOVER3"] = bandOverlay (1);
    images["xOVER4"] = bandOverlay (0);
    images["KB1"] = bandKnobStrip (177, 178);
    images["KB2"] = bandKnobStrip (155, 156);
    images["KB3"] = bandKnobStrip (143, 142);
    images["KB4"] = bandKnobStrip (129, 129);
    images["KS1"] = smallKnobStrip();
    // Copying a juce::Image shares its pixels, so the two names cost one drawing. That is fine as
    // long as neither is painted on afterwards.
    images["KS2"] = images["KS1"];
    images["KM1"] = shelfKnobStrip (105);
    images["KM2"] = shelfKnobStrip (104);
    images["KNB_SCRW"] = mixKnobStrip();
    images["PCT_mode"] = typeSelectorStrip();

    for (const auto& [name, spec] : curvedSliders())
    {
        // Both strips of a pair come from the same spec and differ just in this flag.
        images[name + "L"] = curvedSliderStrip (spec, true);
        images[name + "D"] = curvedSliderStrip (spec, false);
    }

    int failures = 0;

    // Goes through the expected names, not the drawn ones, so a forgotten picture is noticed. An
    // error is counted and the loop goes on, so one run reports the problems of the whole set. A
    // picture of the wrong size is not written.
    for (const auto& [name, expected] : expectedSizes())
    {
        const auto it = images.find (name);
        if (it == images.end())
        {
            std::cerr << "OndrelImageGen: no picture drawn for " << name << "\n";
            ++failures;
            continue;
        }

        const auto& image = it->second;
        if (image.getWidth() != expected.width || image.getHeight() != expected.height)
        {
            std::cerr << "OndrelImageGen: " << name << " is " << image.getWidth() << " x " << image.getHeight()
                      << ", not " << expected.width << " x " << expected.height << "\n";
            ++failures;
            continue;
        }

        if (! writePng (image, outputFolder.getChildFile (name + ".png")))
        {
            std::cerr << "OndrelImageGen: cannot write " << name << ".png\n";
            ++failures;
        }
    }

    // Catches pictures that were drawn but are not in the table, which the loop above never
    // visits. One missing and one extra picture would make the counts equal, but the missing one
    // has already been counted as a failure.
    if (images.size() != expectedSizes().size())
    {
        std::cerr << "OndrelImageGen: " << images.size() << " pictures drawn, " << expectedSizes().size() << " expected\n";
        ++failures;
    }

    return failures == 0 ? 0 : 1;
}
