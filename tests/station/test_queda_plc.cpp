#include "station/TQuedaLigacao.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

// The pauses between attempts double from 250 ms and stay at 2 s; only the first failure of an
// outage begins it, and its end starts the pauses over.
TEST(QuedaPLC, oneEventPerOutageAndPausesCappedAtTwoSeconds)
{
    TQuedaLigacao queda;
    EXPECT_FALSE(queda.RegistrarRetorno()) << "no outage to end";
    EXPECT_TRUE(queda.RegistrarFalha());
    std::vector<milliseconds> pausas;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(queda.RegistrarFalha());
        pausas.push_back(queda.ProximaEspera());
    }
    EXPECT_EQ(pausas,
              (std::vector<milliseconds>{milliseconds(250), milliseconds(500), milliseconds(1000),
                                         milliseconds(2000), milliseconds(2000), milliseconds(2000)}));
    EXPECT_TRUE(queda.EmQueda());

    EXPECT_TRUE(queda.RegistrarRetorno());
    EXPECT_FALSE(queda.EmQueda());
    EXPECT_TRUE(queda.RegistrarFalha()) << "a new outage";
    EXPECT_EQ(queda.ProximaEspera(), milliseconds(250));
}

} // namespace
