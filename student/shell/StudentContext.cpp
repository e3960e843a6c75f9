#include "StudentContext.h"
namespace StudentContext {
ContextData &data()
{
    static ContextData d;
    return d;
}
}
