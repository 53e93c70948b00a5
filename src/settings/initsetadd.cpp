/*
 * Copies the six pile parameters between records and streams them as bare values, so the storing
 * and loading chains must keep the same order and change together.
 */
#include "settings/initsetadd.h"

#include "platform/archive.h"

void InitSetAdd::CopySettings(const InitSetAdd& source)
{
    m_fUpperPileLength = source.m_fUpperPileLength;
    m_fPileModulus = source.m_fPileModulus;
    m_fConcreteDensity = source.m_fConcreteDensity;
    m_fResistanceRatio = source.m_fResistanceRatio;
    m_fAddedWeight = source.m_fAddedWeight;
    m_fMiddlePileLength = source.m_fMiddlePileLength;
}

void InitSetAdd::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_fUpperPileLength << m_fPileModulus << m_fConcreteDensity
           << m_fResistanceRatio << m_fAddedWeight << m_fMiddlePileLength;
        return;
    }
    // If one of the reads throws, the assignment to the record below is skipped.
    InitSetAdd read;
    ar >> read.m_fUpperPileLength >> read.m_fPileModulus >> read.m_fConcreteDensity
       >> read.m_fResistanceRatio >> read.m_fAddedWeight >> read.m_fMiddlePileLength;
    *this = read;
}
