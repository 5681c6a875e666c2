#pragma once

// The CAD importer and exporter: they read and write our JT files. Every setting call
// is recorded in order (tervex/testing.h shows the record).

#define TVX_CLASSES_CAD(CLASS)                                                              \
    CLASS(TvxCADImporter, TvxRefCounted, 38, TVX_NONE, TVX_EXTRAS_TvxCADImporter)          \
    CLASS(TvxCADExporter, TvxRefCounted, 40, TVX_NONE, TVX_EXTRAS_TvxCADExporter)

#define TVX_EXTRAS_TvxCADImporter()                                                         \
    /* Shape load option: 0 all levels of detail, 1 the highest only. */                  \
    int setShapeLoadOption(int option, int lods = 0);                                       \
    /* B-rep load option: 0 tessellation only, 1 B-rep only, 2 both, 3 either, 5 none. */ \
    int setBrepLoadOption(int option);                                                      \
    int setAssemblyOption(int option);                                                      \
    /* PMI load option: 0 none, 1 parts, 2 assemblies, 3 both. */                          \
    int setPMILoadOption(int option);                                                       \
    int setULPLoadOption(int option);                                                       \
    int setPMIRetristripOption(int option);                                                 \
    /* Path resolution of references, on (1) or off (0). */                               \
    int setPathResolution(int on);                                                          \
    /* File load option: 0 every file the tree refers to, 1 the first file only. */        \
    int setFileLoadOption(int option);                                                      \
    int setLateLoadOption(int option);                                                      \
    /* The root of the loaded model, null on failure; the fault list, when asked for,     \
       holds a TvxFault per problem (null when there was none). */                         \
    TvxHierarchy* importFile(const TvxString& path);                                        \
    TvxHierarchy* importFile(const TvxString& path, TvxEntityList*& faults);                \
    TvxHierarchy* importBuffer(const char* data, int length);                               \
    TvxHierarchy* importBuffer(const char* data, int length, TvxEntityList*& faults);       \
                                                                                            \
private:                                                                                    \
    friend struct TvxCADRecord;                                                             \
    std::vector<std::string> settings_;                                                     \
    int shapeLoadOption_ = 0, brepLoadOption_ = 0, pmiLoadOption_ = 0, fileLoadOption_ = 0; \
    int pathResolution_ = 1;

#define TVX_EXTRAS_TvxCADExporter()                                                         \
    /* Status callback: user data, status type (1 a file is written, 2 the export ended),  \
       file number, file count, file name; the answer is not used. */                     \
    typedef int (*TvxStatusCallback)(void* userData, int statusType, int number, int count, \
                                     const TvxString& text);                                \
    /* One code names a setting and its value (7 writes one file, 8 lays the files out by \
       the nodes' file names; the JT version codes 12 to 27 set the written version). */ \
    int setOption(int code);                                                                \
    int setSeamSewingTolerance(float value);                                                \
    int setAdvancedCompressionLevel(float value);                                           \
    int setULPPrecision(float value);                                                       \
    int setOutputDirectory(const TvxString& directory);                                     \
    int setCommonPartsDirectory(const TvxString& directory);                                \
    int setNumLODs(int count);                                                              \
    int setTessParams(int level, TvxTessParams* params);                                    \
    int setStatusCallback(TvxStatusCallback callback, void* userData);                      \
    /* Writes the node's tree: 1 on success. */                                            \
    int exportNode(TvxUnitHierarchy* node);                                                 \
    int exportNode(TvxUnitHierarchy* node, TvxEntityList*& faults);                         \
                                                                                            \
private:                                                                                    \
    friend struct TvxCADRecord;                                                             \
    std::vector<std::string> settings_;                                                     \
    int fileFormat_ = 8, jtVersion_ = 12, numLODs_ = 0, targetType_ = 3;                                     \
    TvxString outputDirectory_;                                                             \
    TvxRefList<TvxTessParams> lodParams_;                                                   \
    TvxStatusCallback callback_ = nullptr;                                                  \
    void* callbackData_ = nullptr;
