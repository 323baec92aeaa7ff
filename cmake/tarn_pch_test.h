// Precompiled header of the test programs and benchmarks: the widgets header plus
// GoogleTest and the Qt classes the fixtures use.
#pragma once
#include "tarn_pch_widgets.h"
#ifdef __cplusplus
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#endif
