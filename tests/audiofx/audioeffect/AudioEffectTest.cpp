/*
 * Exercises a single audio effect without a chain: its state word, reference count, mode bits,
 * formats, parameters, presets, graphic data requests and display names. The tests create plain
 * effects or small subclasses, change them through the public calls and compare return codes and
 * state afterwards. The spec buffer tests tie several of these together, since saving codes type,
 * mode and parameter values into 32-bit words and loading must check those words before it sets
 * anything. Several tests also write public fields such as the user count directly to stand in for
 * an attached window.
 */
#include "audiofx/audioeffect/AudioEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audiofx/support/TestEffects.h"

namespace {

// Closes the effect at the end of a test.
struct Closer {
  // Closing gives up one reference only, so a test that duplicates its effect has to close the
  // others itself.
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

}  // namespace

TEST(AudioEffect, NewEffectIsOpenedWithDefaultsAt48000AndStereo16) {
  auto* effect = new CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON);
  Closer closer{effect};
  // Compares the whole word, so no flag besides EFFECT_DEFAULT may be set on a new effect.
  EXPECT_EQ(effect->GetStateWord(), static_cast<uint32_t>(EFFECT_OPENED | EFFECT_DEFAULT));
  EXPECT_EQ(effect->GetSampleRate(), 48000);
  EXPECT_EQ(effect->GetCalcFormatCode(), kAfxStereo16);
  EXPECT_EQ(effect->GetTypeId(), 3);
  EXPECT_EQ(effect->GetUseCount(), 1);
  // The test did not ask for these two flags; the constructor adds them to the ones passed in.
  EXPECT_TRUE(effect->HasPropertyFlags(AFX_PROP_RESTORABLE_BYPASS | AFX_PROP_RESTORABLE_ON));
  auto* floating = new CAudioEffect(0, AFX_PROPERTY_FORCE_FLOAT_CALC);
  Closer floatCloser{floating};
  // Forcing float calculation already changes the default format, before any input format is set.
  EXPECT_EQ(floating->GetCalcFormatCode(), kAfxStereoFloat);
}

TEST(AudioEffect, StatesAboveTenBecomeUnknownAndFlagsStay) {
  CAudioEffectState state;
  state.SetStateFlag(EFFECT_LOCAL_PLAYING);
  // 10 is the last known state. Replacing the state must leave the flag bits of the same word
  // alone.
  state.SetState(11);
  EXPECT_EQ(state.GetState(), EFFECT_STATE_UNKNOWN);
  EXPECT_TRUE(state.HasStateFlag(EFFECT_LOCAL_PLAYING));
  // 0x106 is cut to 0x06, which is EFFECT_CALC, so the range check sees 6 and accepts it.
  state.SetState(0x106);  // only the low byte counts
  EXPECT_EQ(state.GetState(), EFFECT_CALC);
  EXPECT_STREQ(CAudioEffectState::GetStateName(EFFECT_CALC_ASYNCH), "EFFECT_CALC_ASYNCH");
  // The same function names single flags as well as states, and answers unknown values with a text
  // rather than null.
  EXPECT_STREQ(CAudioEffectState::GetStateName(0x4000), "EFFECT_HAS_ASYNCH_FILL_FUNC");
  EXPECT_STREQ(CAudioEffectState::GetStateName(99), "??? (this is not a known state)");
}

TEST(AudioEffect, CloseReleasesReferencesAndRefusesInsideACalculation) {
  // No Closer here: the test counts the references down to 0 itself, and the effect must not be
  // touched after that.
  auto* effect = new CAudioEffect(0, 3);
  effect->DuplicateEffect(0);
  effect->DuplicateEffect(0);
  // A new effect has one reference and two duplicates make three. The answer is the number left
  // after this close.
  EXPECT_EQ(effect->CloseEffect(), 2);
  EXPECT_EQ(effect->GetState(), EFFECT_OPENED);
  EXPECT_EQ(effect->CloseEffect(), 1);
  effect->SetState(EFFECT_CALC);
  // A refused close takes no reference away; the one still held is used in the next step.
  EXPECT_EQ(effect->CloseEffect(), -1);
  effect->SetState(EFFECT_OPENED);
  // A window attached keeps it alive with one more reference.
  effect->m_userCount = 1;
  // The count was 1 and goes up to 2 instead of down to 0, and the effect remembers that it is
  // closing. Once the window is gone, two more closes are needed.
  EXPECT_EQ(effect->CloseEffect(), 2);
  EXPECT_TRUE(effect->m_closing);
  effect->m_userCount = 0;
  EXPECT_EQ(effect->CloseEffect(), 1);
  EXPECT_EQ(effect->CloseEffect(), 0);
}

TEST(AudioEffect, AlwaysOnAndNoBypassKeepTheirBits) {
  auto* effect = new CAudioEffect(0, 3 | AFX_PROP_ALWAYS_ON | AFX_PROP_NO_BYPASS);
  Closer closer{effect};
  effect->SetModeFlags(AFX_MODE_OFF | AFX_MODE_BYPASS, false);
  EXPECT_TRUE(effect->IsEffectOn(false));
  EXPECT_FALSE(effect->IsEffectBypassed(false));
  // Although the effect stays on, the attempts leave the settings-changed flag set.
  EXPECT_FALSE(effect->SetEffectOn(false, true, false));
  EXPECT_TRUE(effect->HasStateFlag(EFFECT_SETTINGS_CHANGED));
}

TEST(AudioEffect, RememberedOnStateIsRestored) {
  auto* effect = new CAudioEffect(0, 3);
  Closer closer{effect};
  // The last argument asks the effect to remember the state it had before, which RestoreEffectOn
  // brings back while clearing the remembered bit.
  EXPECT_TRUE(effect->SetEffectOn(false, true, true));
  EXPECT_FALSE(effect->IsEffectOn(false));
  EXPECT_TRUE(effect->RestoreEffectOn());
  EXPECT_FALSE(effect->TestModeBits(AFX_MODE_ON_REMEMBERED));
  EXPECT_TRUE(effect->SetEffectBypass(true, true, true));
  // Answers false where RestoreEffectOn answered true. In both cases that equals the state before
  // the remembered change: on, and not bypassed.
  EXPECT_FALSE(effect->RestoreEffectBypass());
}

TEST(AudioEffect, PropertiesCheckFormats) {
  auto* effect = new CAudioEffect(0, 3 | AFX_PROPERTY_FORCE_FLOAT_CALC);
  Closer closer{effect};
  EXPECT_EQ(effect->SetProperty(4, 9), kAfxInvalidFormat);
  // A refused format leaves the input format unset.
  EXPECT_EQ(effect->GetInputFormat(), 0);
  EXPECT_EQ(effect->SetProperty(4, kAfxMono16), 0);
  // The calculation format follows the input format: mono stays mono, and the forced float turns
  // 16-bit into float.
  EXPECT_EQ(effect->GetCalcFormatCode(), kAfxMonoFloat);
  int32_t value = 0;
  EXPECT_EQ(effect->GetProperty(2, &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(effect->GetProperty(3, &value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(effect->GetProperty(3, nullptr), kAfxInvalidArgument);
  EXPECT_EQ(effect->SetProperty(99, 1), kAfxRefused);
  EXPECT_EQ(effect->GetCalcFormat(kAfxStereo16), kAfxStereoFloat);
  // A code that is no known format maps to 0 instead of an error code.
  EXPECT_EQ(effect->GetCalcFormat(3), 0);
}

TEST(AudioEffect, AddParameterRefusesReservedIdsAndBadRanges) {
  auto* effect = new CAudioEffect(0, 3);
  Closer closer{effect};
  // The arguments after the name are minimum, maximum and default. 16400 is a reserved id, while
  // 16384 is still accepted below.
  EXPECT_EQ(effect->AddParameter(16400, "reserved", 0, 1, 0, 0), kAfxReservedParameter);
  EXPECT_EQ(effect->AddParameter(1, "inverted", 10, 5, 7, 0), kAfxInvalidRange);
  // The bounds are fine here, but the default 7 lies above the maximum 5.
  EXPECT_EQ(effect->AddParameter(2, "outside", 0, 5, 7, 0), kAfxInvalidRange);
  EXPECT_EQ(effect->GetParameterCount(), 0);
  // Without any parameter the name is null; once parameters exist, an unknown id gives an empty
  // string instead, as checked below.
  EXPECT_EQ(effect->GetParameterNameById(1), nullptr);
  EXPECT_EQ(effect->AddParameter(16384, "fixed", 3, 3, 3, 0), 0);  // equal bounds are accepted
  EXPECT_EQ(effect->AddParameter(7, nullptr, 0, 10, 5, 0), 0);
  EXPECT_EQ(effect->GetParameterCount(), 2);
  EXPECT_STREQ(effect->GetParameterNameByIndex(1), "");
  EXPECT_STREQ(effect->GetParameterNameById(99), "");
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(7), 5.0f);
}

TEST(AudioEffect, SettingAParameterClearsTheDefaultAndNotifiesOnlyOnChange) {
  struct Counting : CAudioEffect {
    Counting() : CAudioEffect(0, 3) { AddParameter(0, "level", 0, 10, 5, 0); }
    // Records each notification, so the tests can tell a real change from a call that set the same
    // value.
    int32_t ParameterChanged(int32_t id) override {
      changes.push_back(id);
      return 1;
    }
    std::vector<int32_t> changes;
  };
  auto* effect = new Counting;
  Closer closer{effect};
  // 5 is already the value, so nobody is notified. The explicit set still ends the default state
  // and marks the settings as changed.
  effect->SetParameterValueById(0, 5, true, false);
  EXPECT_TRUE(effect->changes.empty());
  EXPECT_FALSE(effect->HasStateFlag(EFFECT_DEFAULT));
  EXPECT_TRUE(effect->HasStateFlag(EFFECT_SETTINGS_CHANGED));
  // 12 is limited to the maximum 10. That differs from 5, so this call notifies, and exactly once.
  effect->SetParameterValueById(0, 12, true, true);
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 10.0f);
  EXPECT_EQ(effect->changes, std::vector<int32_t>{0});
  effect->ResetParameters();
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 5.0f);
  EXPECT_TRUE(effect->TestAndClearReset(true));
  EXPECT_FALSE(effect->HasStateFlag(EFFECT_SETTINGS_CHANGED));
}

TEST(AudioEffect, SpecBufferCodesValuesOnTheScaleOfTwoToThe31) {
  struct Case {
    float minimum, maximum, value;
    uint32_t word;
  };
  // The word is (value - minimum) / (maximum - minimum) * 2^31. For -6 in -12 to 12 that is 6 / 24
  // = 0.25, or 0x20000000.
  for (const Case& c : {Case{0, 10, 10, 0x80000000u}, Case{0, 10, 0, 0}, Case{0, 10, 5, 0x40000000u},
                        Case{-1, 1, 2, 0x80000000u} /* clamped */, Case{-12, 12, -6, 0x20000000u}}) {
    auto* effect = new CAudioEffect(0, 3);
    Closer closer{effect};
    effect->AddParameter(0, "p", c.minimum, c.maximum, c.minimum, 0);
    effect->SetParameterValueByIndex(0, c.value, false, false);
    EXPECT_EQ(effect->EncodeParameterValue(0), c.word) << c.value;
  }
  auto* effect = new CAudioEffect(0, 3);
  Closer closer{effect};
  effect->AddParameter(0, "p", 2, 6, 2, 0);
  // Words above 0x80000000 would lie beyond the range, so they end at the maximum.
  effect->DecodeParameterValue(0, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 6.0f);
  // Half the scale gives 2 + 0.5 * (6 - 2) = 4.
  effect->DecodeParameterValue(0, 0x40000000u);
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 4.0f);
}

TEST(AudioEffect, SpecBufferLayoutAndRoundTrip) {
  auto* effect = new CAudioEffect(AFX_MODE_BYPASS, 3);
  Closer closer{effect};
  effect->AddParameter(5, "a", 0, 4, 1, 0);
  effect->AddParameter(9, "b", -1, 1, 0, 0);
  effect->SetParameterValueById(5, 4, false, false);
  int32_t words = 0;
  const uint32_t* buffer = effect->SaveEffectSpecToDWORDBuf(&words);
  ASSERT_EQ(words, 9);
  // Copied at once, so the comparison and the later load do not depend on memory handed out by the
  // effect.
  const std::vector<uint32_t> saved(buffer, buffer + words);
  // Total words, type, mode, parameter count, words used by the parameters, then a pair for each.
  // The pairs hold the index, not the ids 5 and 9. The value 4 in 0 to 4 is full scale; 0 in -1 to
  // 1 is the middle.
  EXPECT_EQ(saved, (std::vector<uint32_t>{9, 3, 1, 2, 4, 0, 0x80000000u, 1, 0x40000000u}));

  auto* copy = new CAudioEffect(0, 3);
  Closer copyCloser{copy};
  // Declared in the same order as in the saved effect, because the words refer to parameters by
  // index.
  copy->AddParameter(5, "a", 0, 4, 1, 0);
  copy->AddParameter(9, "b", -1, 1, 0, 0);
  EXPECT_EQ(copy->LoadEffectSpecFromDWORDBuf(saved.data(), words), 0);
  EXPECT_FLOAT_EQ(copy->GetParameterValueById(5), 4.0f);
  EXPECT_TRUE(copy->IsEffectBypassed(false));
}

TEST(AudioEffect, SpecBufferWhoseLengthDisagreesIsRefusedUnread) {
  auto* effect = new CAudioEffect(0, 3);
  Closer closer{effect};
  effect->AddParameter(0, "a", 0, 4, 1, 0);
  // The stored length claims more words than the buffer holds.
  const std::vector<uint32_t> longer = {40, 3, 0, 1, 2, 0, 0x80000000u};
  EXPECT_EQ(effect->LoadEffectSpecFromDWORDBuf(longer.data(), static_cast<int32_t>(longer.size())),
            kAfxInvalidArgument);
  // The value word would have decoded to 4, so the untouched default 1 shows that the check came
  // first.
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 1.0f);
  // Specific data larger than its words.
  const std::vector<uint32_t> specific = {9, 3, 0, 1, 2, 0, 0, 1000, 7};
  EXPECT_EQ(effect->LoadEffectSpecFromDWORDBuf(specific.data(), 9), kAfxInvalidArgument);
  const std::vector<uint32_t> shorter = {4, 3, 0, 1};
  // The stored length agrees this time, but four words are too few for the header, which has a
  // different error code.
  EXPECT_EQ(effect->LoadEffectSpecFromDWORDBuf(shorter.data(), 4), kAfxNoMemory);
  EXPECT_EQ(effect->LoadEffectSpecFromDWORDBuf(nullptr, 0), kAfxInvalidArgument);
  // Another type sets nothing.
  const std::vector<uint32_t> other = {7, 81, 0, 1, 2, 0, 0};
  // A foreign type counts as success. The value word 0 would have set the minimum 0, yet the
  // default 1 stays.
  EXPECT_EQ(effect->LoadEffectSpecFromDWORDBuf(other.data(), 7), 0);
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 1.0f);
}

TEST(AudioEffect, PresetsStoreNamesAndMatchWithinTolerance) {
  auto* effect = new CAudioEffect(0, 3);
  Closer closer{effect};
  effect->AddParameter(0, "a", 0, 200, 0, 0);
  // Differs from the current value 0 by 0.0000005 and still matches. The other preset is off by
  // about 0.001 from the 100 set later and does not, so the tolerance lies between the two.
  const float zeroish[] = {0.0000005f};
  const float hundred[] = {100.001f};
  const int32_t ids[] = {0};
  EXPECT_EQ(effect->AddPreset(nullptr, zeroish, ids, 1), -11);
  EXPECT_EQ(effect->AddPreset("x", nullptr, ids, 1), -12);
  // The leading underscores are cut from the stored name and mark the preset as internal.
  EXPECT_EQ(effect->AddPreset("__quiet", zeroish, ids, 1), 0);
  EXPECT_EQ(effect->AddPresetInOrder("loud", hundred, 1), 0);
  EXPECT_STREQ(effect->GetPresetName(0), "quiet");
  EXPECT_TRUE(effect->GetPresetByIndex(0)->internal);
  // Starts at neither 0 nor -1, so both results below must have been written by the call.
  int32_t index = 5;
  EXPECT_NE(effect->FindCurrentPreset(&index), nullptr);
  EXPECT_EQ(index, 0);
  effect->SetParameterValueById(0, 100.0f, false, false);
  EXPECT_EQ(effect->FindCurrentPreset(&index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(effect->ApplyPreset(1, 0), 0);
  EXPECT_TRUE(effect->HasStateFlag(EFFECT_DEFAULT));
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 100.001f);
  std::string longName(70, 'n');
  effect->AddPreset(longName.c_str(), hundred, ids, 1);
  // A name is kept to 64 characters: 61 of its own and three dots.
  EXPECT_EQ(std::string(effect->GetPresetName(2)), std::string(61, 'n') + "...");
}

TEST(AudioEffect, GraphicDataNeedsAnAttachedWindow) {
  auto* effect = new CAudioEffect(0, 3);
  Closer closer{effect};
  // The pointer is a dummy that only has to differ from null; the call fails without a window.
  // Null gives another code.
  EXPECT_EQ(effect->DrawGraphicContext(1, reinterpret_cast<void*>(1), nullptr, nullptr), -1);
  EXPECT_EQ(effect->DrawGraphicContext(0, nullptr, nullptr, nullptr), -3);
  EXPECT_EQ(effect->AddGraphicDataRequest(3, 0x1, 0), 0);
  EXPECT_EQ(effect->GetGraphicDataBuffer(3, 0, nullptr), nullptr);
  EXPECT_EQ(effect->AddGraphicDataRequest(0, 0x1, 2048), 0);
  int32_t size = 0;
  EXPECT_EQ(effect->GetGraphicDataBuffer(0, 0, &size), nullptr);  // no window
  effect->m_userCount = 1;
  effect->m_featureMask = 4;
  // Needs the user count and the feature mask set above; before that the request yields no buffer.
  effect->ActivateAllGraphicData();
  EXPECT_TRUE(effect->IsGraphicDataActive(0));
  EXPECT_NE(effect->GetGraphicDataBuffer(0, 0, &size), nullptr);
  EXPECT_EQ(size, 2048);
  EXPECT_EQ(effect->AddGraphicDataRequest(0, 0x3, 16), 0);  // replaces the old request and its buffer
  EXPECT_EQ(effect->GetQueueCount(), 1);
  // The new request starts inactive even though the one it replaced was active.
  EXPECT_FALSE(effect->IsGraphicDataActive(0));
  effect->GetGraphicDataBuffer(0, 0, &size);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(effect->RemoveGraphicDataRequest(7), -2);
  // Must be cleared before the Closer runs. With a window still counted, closing would add a
  // reference and keep the effect alive.
  effect->m_userCount = 0;
}

TEST(AudioEffect, PresetNamesAreTranslatedByTypeId) {
  struct Case {
    int32_t type, index;
    const char* name;
    const char* shown;
  };
  // Known types are looked up by type and index. With index -1 the name itself is reshaped,
  // underscores becoming spaces and words capitalised, while other names pass unchanged.
  for (const Case& c : {Case{171, 1, "left", "Left louder"}, Case{81, 6, "hard music", "Leveler music hard"},
                        Case{102, 0, "my own", "my own"}, Case{200, -1, "buzz_hiss_2", "Buzz Hiss 2"},
                        Case{200, -1, "None", "None"}, Case{200, 0, "TapeNoise_Weak", "TapeNoise_Weak"},
                        Case{86, 0, "kept", "kept"}}) {
    char out[64];
    // Starts as true, so that the untranslated cases show that the function clears it.
    bool translated = true;
    EXPECT_STREQ(GetPresetTranslationFromResourceStringID(c.type, c.index, c.name, out, &translated), c.shown)
        << c.type << " " << c.index;
    EXPECT_EQ(translated, std::strcmp(c.name, c.shown) != 0);
  }
  auto* effect = new afxtest::GainEffect(1.0f, 171);
  Closer closer{effect};
  const int32_t ids[] = {0};
  const float value = 1.0f;
  effect->AddPreset("first", &value, ids, 1);
  effect->AddPreset("second", &value, ids, 1);
  EXPECT_STREQ(effect->GetFirstPresetDisplayName(), "no preset");
  // The stored name "second" plays no part: type 171 with index 1 selects the text.
  EXPECT_STREQ(effect->GetNextPresetDisplayName(nullptr), "Left louder");
  EXPECT_STREQ(effect->GetDisplayName(), "no preset");
  char section[260];
  EXPECT_TRUE(effect->GetIniSectionName(section, sizeof section, 3));
  // The section name joins the effect's name with _G and the number 3 padded to two digits.
  EXPECT_STREQ(section, "Stereo Enhancer_G03");
}
