#pragma once

#include "tests/support/DemoPlantFixture.h"

using LabelsFixture = DemoPlantFixture;
