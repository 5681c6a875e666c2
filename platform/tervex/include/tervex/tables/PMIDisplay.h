#pragma once

// PMI family: the display of an annotation and its text (display plane and frame,
// text attributes, texts, text items and formats). Its fields on every annotation go
// into TVX_FIELDS_PMIAnnotationDisplay, its classes into TVX_CLASSES_PMI_DISPLAY.
// Nothing of the family is written yet.

#define TVX_CLASSES_PMI_DISPLAY(CLASS)

#define TVX_FIELDS_PMIAnnotationDisplay(F)
#define TVX_EXTRAS_PMIAnnotationDisplay()
