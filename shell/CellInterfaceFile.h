#pragma once
// The shared interface file of table cells: rows that screens take ready-made register there.
inline constexpr char kCellInterfaceFile[] = "Vellora";
