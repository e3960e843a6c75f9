#pragma once
// The device rows exist in two programs with small differences in look and
// behaviour; each list is built in the form of the program that shows it.

enum class DeviceListStyle {
    // The student program's device check: names shown after two blanks, the
    // text label reports clicks, the flash shows the tick picture.
    Student,
    // The classroom's device settings: names as they are, clicks only flash.
    Classroom,
};
