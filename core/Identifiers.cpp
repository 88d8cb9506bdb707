/*
 * Defines the shared text constants and derives one number from them, the length of the preset
 * extension. The texts serve as lookup keys, so a value stored under an old text is no longer
 * found once that text is edited. Definitions run from top to bottom when the program loads, which
 * matters for the one constant computed from another.
 */
#include "core/Identifiers.h"

namespace
{
// Counts the bytes that start a character: in UTF-8 a continuation byte has the top bits 10, so
// masking it with 0xc0 gives 0x80. For "é", stored as 0xc3 0xa9, the first byte masks to 0xc0 and
// counts, the second to 0x80 and doesn't, which gives 1. Empty text gives 0.
int countCodePoints (const juce::String& text) noexcept
{
    int count = 0;

    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        if ((static_cast<unsigned char> (*p) & 0xc0) != 0x80)
            ++count;

    return count;
}
} // namespace

// A const at namespace scope is private to its source file unless it was declared extern before,
// so the include above is what lets other files link to these.
const juce::String qd_k735_infodump_btn { "qd_k735_infodump_btn" };
const juce::String qd_k735_bypass_btn { "qd_k735_bypass_btn" };
const juce::String qd_k735_pol_btn { "qd_k735_pol_btn" };
const juce::String qd_k735_os_btn { "qd_k735_os_btn" };
// eq1 to eq4 are the bands labelled LB, LMB, HMB and HB in the parameter names; the step and type
// keys spell the third one mhb.
const juce::String qd_k735_eq1act_btn { "qd_k735_eq1act_btn" };
const juce::String qd_k735_eq2act_btn { "qd_k735_eq2act_btn" };
const juce::String qd_k735_eq3act_btn { "qd_k735_eq3act_btn" };
const juce::String qd_k735_eq4act_btn { "qd_k735_eq4act_btn" };
const juce::String qd_k735_lbstp_btn { "qd_k735_lbstp_btn" };
const juce::String qd_k735_lmbstp_btn { "qd_k735_lmbstp_btn" };
const juce::String qd_k735_mhbstp_btn { "qd_k735_mhbstp_btn" };
const juce::String qd_k735_hbstp_btn { "qd_k735_hbstp_btn" };
const juce::String qd_k735_eq1freq_sldr { "qd_k735_eq1freq_sldr" };
const juce::String qd_k735_eq2freq_sldr { "qd_k735_eq2freq_sldr" };
const juce::String qd_k735_eq3freq_sldr { "qd_k735_eq3freq_sldr" };
const juce::String qd_k735_eq4freq_sldr { "qd_k735_eq4freq_sldr" };
const juce::String qd_k735_eq1gain_sldr { "qd_k735_eq1gain_sldr" };
const juce::String qd_k735_eq2gain_sldr { "qd_k735_eq2gain_sldr" };
const juce::String qd_k735_eq3gain_sldr { "qd_k735_eq3gain_sldr" };
const juce::String qd_k735_eq4gain_sldr { "qd_k735_eq4gain_sldr" };
const juce::String qd_k735_hammeractv_btn { "qd_k735_hammeractv_btn" };
const juce::String qd_k735_voicing_sldr { "qd_k735_voicing_sldr" };
const juce::String qd_k735_hpactv_btn { "qd_k735_hpactv_btn" };
const juce::String qd_k735_hpf_sldr { "qd_k735_hpf_sldr" };
const juce::String qd_k735_lpactv_btn { "qd_k735_lpactv_btn" };
// The ending doesn't tell the parameter's kind: this one, trgain and outgain end in _btn but are
// registered as float parameters.
const juce::String qd_k735_lpf_btn { "qd_k735_lpf_btn" };
const juce::String qd_k735_trgain_btn { "qd_k735_trgain_btn" };
const juce::String qd_k735_outgain_btn { "qd_k735_outgain_btn" };
const juce::String qd_k735_lbtype_sldr { "qd_k735_lbtype_sldr" };
const juce::String qd_k735_lmbtype_sldr { "qd_k735_lmbtype_sldr" };
const juce::String qd_k735_mhbtype_sldr { "qd_k735_mhbtype_sldr" };
const juce::String qd_k735_hbtype_sldr { "qd_k735_hbtype_sldr" };
const juce::String qd_k735_lsactv_btn { "qd_k735_lsactv_btn" };
const juce::String qd_k735_lsfreq_sldr { "qd_k735_lsfreq_sldr" };
const juce::String qd_k735_lsfgain_sldr { "qd_k735_lsfgain_sldr" };
const juce::String qd_k735_hsactv_btn { "qd_k735_hsactv_btn" };
const juce::String qd_k735_hsfreq_sldr { "qd_k735_hsfreq_sldr" };
const juce::String qd_k735_lsgain_sldr { "qd_k735_lsgain_sldr" };
const juce::String qd_k735_mix_sldr { "qd_k735_mix_sldr" };
const juce::String qd_k735_dualmono_btn { "qd_k735_dualmono_btn" };
const juce::String qd_k735_hpfpos_btn { "qd_k735_hpfpos_btn" };
const juce::String qd_k735_eq1stpfreq_sldr { "qd_k735_eq1stpfreq_sldr" };
const juce::String qd_k735_eq2stpfreq_sldr { "qd_k735_eq2stpfreq_sldr" };
const juce::String qd_k735_eq3stpfreq_sldr { "qd_k735_eq3stpfreq_sldr" };
const juce::String qd_k735_eq4stpfreq_sldr { "qd_k735_eq4stpfreq_sldr" };
const juce::String qd_k735_txemutype_sldr { "qd_k735_txemutype_sldr" };
const juce::String qd_k735_txemu_sldr { "qd_k735_txemu_sldr" };
const juce::String qd_k735_version { "qd_k735_version" };
const juce::String qd_k735_presetindex { "qd_k735_presetindex" };
const juce::String qd_k735_presetname { "qd_k735_presetname" };
const juce::String qd_k735_reddotstate { "qd_k735_reddotstate" };
const juce::String qd_k735_width { "qd_k735_width" };
const juce::String qd_k735_height { "qd_k735_height" };
const juce::String qd_k735_iometermode_btn { "qd_k735_iometermode_btn" };
const juce::String qd_k735_showspectrum_btn { "qd_k735_showspectrum_btn" };
const juce::String qd_k735_iirrange_sldr { "qd_k735_iirrange_sldr" };
const juce::String qd_k735_glabel_btn { "qd_k735_glabel_btn" };

const juce::String productName { "K735 Ondrel" };
const juce::String presetExtension { ".K735Preset" };
// Must stay below presetExtension, which has to be built before it is counted. ".K735Preset" gives
// 11.
const int presetExtensionLength = countCodePoints (presetExtension);
const juce::String stateType { "K735" };
const juce::String extraType { "EXTRA" };
