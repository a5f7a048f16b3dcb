select imprime_lote_abate_testeira
  from NUVRA_PCP.PARAMETROS p
 where p.codigo_empresa = :codigo_empresa
