#pragma once
#include "ContextData.h"
namespace StudentContext {
ContextData &data();
}
