// The SAPI 5 voice behind the speech server's connection: without a voice installed (Wine's
// SAPI has none) opening fails and says why; with one, voices are listed and chosen, texts
// queued and cancelled.
#include <gtest/gtest.h>

#include <string>

#include "platform/speech_dispatcher.h"

namespace oralix {
namespace {

TEST(Win32SapiVoice, OpensWithAVoiceOrSaysWhyNot) {
    EXPECT_STREQ(SpeechDispatcher::serviceName(), "SAPI 5");
    std::string error;
    auto voice = SpeechDispatcher::open(error);
    if (!voice) {
        EXPECT_FALSE(error.empty());
        GTEST_SKIP() << "no SAPI 5 voice here: " << error;
    }
    std::vector<std::string> names = voice->voices();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(voice->setVoice(names.front()));
    EXPECT_FALSE(voice->setVoice("No Such Voice"));
    EXPECT_TRUE(voice->setRate(50));
    EXPECT_TRUE(voice->setPitch(-30));
    EXPECT_TRUE(voice->say("Bom dia <a> & ol\xC3\xA1"));  // XML characters under a pitch
    EXPECT_TRUE(voice->cancel());
}

}  // namespace
}  // namespace oralix
