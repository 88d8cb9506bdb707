#pragma once

#include <juce_core/juce_core.h>

// Fixed texts by which parameters, stored values and some controls are found. Each constant is
// named after its own text. Built at load; don't read them from another global's initialiser.

// Parameter identifiers, in parameter-layout order.
extern const juce::String qd_k735_infodump_btn;
extern const juce::String qd_k735_bypass_btn;
extern const juce::String qd_k735_pol_btn;
extern const juce::String qd_k735_os_btn;
extern const juce::String qd_k735_eq1act_btn;
extern const juce::String qd_k735_eq2act_btn;
extern const juce::String qd_k735_eq3act_btn;
extern const juce::String qd_k735_eq4act_btn;
extern const juce::String qd_k735_lbstp_btn;
extern const juce::String qd_k735_lmbstp_btn;
extern const juce::String qd_k735_mhbstp_btn;
extern const juce::String qd_k735_hbstp_btn;
extern const juce::String qd_k735_eq1freq_sldr;
extern const juce::String qd_k735_eq2freq_sldr;
extern const juce::String qd_k735_eq3freq_sldr;
extern const juce::String qd_k735_eq4freq_sldr;
extern const juce::String qd_k735_eq1gain_sldr;
extern const juce::String qd_k735_eq2gain_sldr;
extern const juce::String qd_k735_eq3gain_sldr;
extern const juce::String qd_k735_eq4gain_sldr;
extern const juce::String qd_k735_hammeractv_btn;
extern const juce::String qd_k735_voicing_sldr;
extern const juce::String qd_k735_hpactv_btn;
extern const juce::String qd_k735_hpf_sldr;
extern const juce::String qd_k735_lpactv_btn;
extern const juce::String qd_k735_lpf_btn;
extern const juce::String qd_k735_trgain_btn;
extern const juce::String qd_k735_outgain_btn;
extern const juce::String qd_k735_lbtype_sldr;
extern const juce::String qd_k735_lmbtype_sldr;
extern const juce::String qd_k735_mhbtype_sldr;
extern const juce::String qd_k735_hbtype_sldr;
extern const juce::String qd_k735_lsactv_btn;
extern const juce::String qd_k735_lsfreq_sldr;
extern const juce::String qd_k735_lsfgain_sldr; // low-shelf gain ("LS Gain")
extern const juce::String qd_k735_hsactv_btn;
extern const juce::String qd_k735_hsfreq_sldr;
extern const juce::String qd_k735_lsgain_sldr; // high-shelf gain ("HS Gain")
extern const juce::String qd_k735_mix_sldr;
extern const juce::String qd_k735_dualmono_btn;
extern const juce::String qd_k735_hpfpos_btn;

// Component names of the stepped band-frequency selectors (LB, LMB, HMB, HB); no parameters.
extern const juce::String qd_k735_eq1stpfreq_sldr;
extern const juce::String qd_k735_eq2stpfreq_sldr;
extern const juce::String qd_k735_eq3stpfreq_sldr;
extern const juce::String qd_k735_eq4stpfreq_sldr;

// Transformer-stage settings, used only inside the signal chain; no parameters.
extern const juce::String qd_k735_txemutype_sldr;
extern const juce::String qd_k735_txemu_sldr;

// Keys of the stored values that are not parameters. qd_k735_iirrange_sldr is also the component
// name of the response graph's zoom slider.
extern const juce::String qd_k735_version;
extern const juce::String qd_k735_presetindex;
extern const juce::String qd_k735_presetname;
extern const juce::String qd_k735_reddotstate;
extern const juce::String qd_k735_width;
extern const juce::String qd_k735_height;
extern const juce::String qd_k735_iometermode_btn;
extern const juce::String qd_k735_showspectrum_btn;
extern const juce::String qd_k735_iirrange_sldr;
extern const juce::String qd_k735_glabel_btn;

extern const juce::String productName;
extern const juce::String presetExtension;
// Characters (code points) of presetExtension.
extern const int presetExtensionLength;
// State type of the parameter tree and root tag of the state blob.
extern const juce::String stateType;
// Type of the state-tree children that hold the stored values.
extern const juce::String extraType;
